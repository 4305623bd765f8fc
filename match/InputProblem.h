#pragma once

#include <stdexcept>
#include <string>

namespace talmo::match
{

/** Why a reference cannot be matched: it could not be read as audio, or it was read and holds no usable kick. */
class InputProblem : public std::runtime_error
{
public:
    enum class Kind
    {
        Unreadable, // missing, not audio, or changed while read
        Unusable    // silent, no onset, too long
    };

    InputProblem(Kind k, const std::string& message) : std::runtime_error(message), problemKind(k) {}

    Kind kind() const { return problemKind; }

private:
    Kind problemKind;
};

} // namespace talmo::match
