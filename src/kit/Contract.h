#pragma once
// Programming-contract breaches: a missing scene, asset or other resource the
// program cannot run without. The default handler prints the message to the
// console and aborts; tests install a handler that throws instead.
#include <QString>
#include <functional>
#include <stdexcept>

namespace glint::kit {

// Thrown by test handlers; carries the breach message.
struct ContractBreach : std::runtime_error {
    explicit ContractBreach(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

using ContractHandler = std::function<void(const QString& message)>;

// Replaces the handler; returns the previous one. An empty handler restores
// the default (print and abort). A handler that returns still aborts.
ContractHandler setContractHandler(ContractHandler handler);

[[noreturn]] void contractBreach(const QString& message);

// Installs a throwing handler for the lifetime of the object (tests).
class ScopedThrowingContract {
public:
    ScopedThrowingContract();
    ~ScopedThrowingContract();
private:
    ContractHandler previous_;
};

}  // namespace glint::kit
