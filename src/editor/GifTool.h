#pragma once
// The GIF tool: an animated GIF from the strip plays stretched over a copy of
// the photo; Done commits the photo with the GIF's current frame.
#include "editor/EditorTool.h"
#include "media/AnimatedImage.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace glint::kit {
class AnimatedImageView;
class ImageView;
class Panel;
}

namespace glint::editor {

class GifTool : public EditorTool {
    Q_OBJECT
public:
    explicit GifTool(ToolHost* host);
    ToolStripItem stripItem() const override { return {tr("Gif"), QStringLiteral("effects")}; }
    ~GifTool() override;

    void build() override;
    bool open() override;
    void done() override;
    void cancel() override;
    bool isOpen() const override;
    QList<kit::Strip*> strips() const override { return {gifStrip_}; }
    void selectItem(kit::Strip* strip, kit::StripIndex index) override;

    // Plays GIF `index` of the strip over the photo.
    void showGif(int index);

    kit::Panel* panel() const { return panel_; }
    kit::Strip* gifStrip() const { return gifStrip_; }
    QWidget* containerView() const { return containerView_; }
    kit::ImageView* photoView() const { return photoView_; }
    kit::ImageView* overlayView() const { return overlayView_; }
    // The player over the photo (none until a GIF was chosen).
    kit::AnimatedImageView* player() const;
    // Pixels of the GIF frames kept decoded while the tool is in use.
    qint64 keptGifPixels() const;

private:
    // Lets the frames and the photo under them go once the panel is away.
    void releasePlayer();
    // The GIF at `path` decoded, from the frames kept of a tap before when
    // there are some.
    std::optional<media::AnimatedImage> decodedGif(const QString& path);

    // GIFs decoded while the panel is up, the one shown last at the back, at
    // most as many pixels together as the decoder allows one GIF.
    struct DecodedGif {
        QString path;
        media::AnimatedImage animation;
        qint64 pixels = 0;
    };
    std::vector<DecodedGif> decoded_;

    kit::Panel* panel_ = nullptr;
    kit::Strip* gifStrip_ = nullptr;
    QWidget* doneButton_ = nullptr;
    QWidget* containerView_ = nullptr;
    kit::ImageView* photoView_ = nullptr;
    kit::ImageView* overlayView_ = nullptr;
    std::unique_ptr<kit::StripSource> source_;
};

}  // namespace glint::editor
