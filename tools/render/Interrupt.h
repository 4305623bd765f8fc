#pragma once

#include <atomic>

namespace talmo::cli
{

/** Set by SIGINT and SIGTERM once installInterruptHandler has run; work checks it between blocks
    and stops without leaving a partial file. */
std::atomic<bool>& interruptFlag();

void installInterruptHandler();

} // namespace talmo::cli
