#include "Interpose.h"

// Sanitizer builds keep their own allocator: nothing is counted.
namespace talmo::test
{
bool Watch::counting()
{
    return false;
}

Watch::Watch() = default;
Watch::~Watch() = default;

RealTimeCounts Watch::counts() const
{
    return {};
}
} // namespace talmo::test
