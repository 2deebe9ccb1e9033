#pragma once
// The GIF tool: an animated GIF from the strip plays stretched over a copy of
// the photo; Done commits the photo with the GIF's current frame.
//
// A GIF's frames are decoded on the worker pool the first time it is tapped,
// with the editor's busy indicator up meanwhile; the newest tap wins (the
// frames of an older one still decoding are dropped), and closing the tool
// drops a decode still under way.
#include "editor/EditorTool.h"
#include "media/AnimatedImage.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glint::kit {
class AnimatedImageView;
class ImageView;
class Panel;
class RenderQueue;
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
    void relayout() override;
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
    // True while the frames of the GIF tapped last are being decoded.
    bool isDecoding() const { return decoding_; }

    // Reads the GIF at a path into its frames; runs on a pool thread. The
    // GIF decoder by default.
    using Decoder = std::function<std::optional<media::AnimatedImage>(const QString& path)>;
    void setDecoder(Decoder decoder);

private:
    // Centres the photo under the GIF on the panel at the picture's size.
    void placeContainer();
    // Lets the frames and the photo under them go once the panel is away.
    void releasePlayer();
    // The frames kept of the GIF at `path` from a tap before (null if none).
    const media::AnimatedImage* keptGif(const QString& path);
    // Keeps decoded frames for taps to come, within the decoder's budget.
    void keepGif(const QString& path, const media::AnimatedImage& animation, qint64 pixels);
    // Plays `animation` over the photo.
    void play(const media::AnimatedImage& animation);
    // Drops the decode under way, if any, and its busy indicator.
    void dropDecode();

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
    Decoder decoder_;
    // GIF decodes, one at a time on the pool, newest wins.
    kit::RenderQueue* decodes_ = nullptr;
    bool decoding_ = false;
};

}  // namespace glint::editor
