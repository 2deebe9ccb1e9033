/*
 * Passes fatal messages to one process-wide, replaceable handler, then prints and aborts unless
 * the handler leaves by throwing.
 */
#include "kit/Contract.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace glint::kit {
namespace {
std::mutex& handlerMutex() { static std::mutex m; return m; }
ContractHandler& handlerSlot() { static ContractHandler h; return h; }
}  // namespace

ContractHandler setContractHandler(ContractHandler handler) {
    std::lock_guard lock(handlerMutex());
    ContractHandler previous = std::move(handlerSlot());
    handlerSlot() = std::move(handler);
    return previous;
}

void contractBreach(const QString& message) {
    ContractHandler handler;
    {
        std::lock_guard lock(handlerMutex());
        // Copied so the handler runs unlocked; one that calls setContractHandler would otherwise
        // deadlock on this mutex.
        handler = handlerSlot();
    }
    if (handler) handler(message);
    std::fprintf(stderr, "Fatal error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

ScopedThrowingContract::ScopedThrowingContract()
    : previous_(setContractHandler([](const QString& m) { throw ContractBreach(m); })) {}

// Puts back the handler found at construction, so nested objects must end in reverse order.
ScopedThrowingContract::~ScopedThrowingContract() { setContractHandler(std::move(previous_)); }

}  // namespace glint::kit
