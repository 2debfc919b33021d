/*
 * Shared ways of telling a failure: the current exception's text, one escaped line on standard
 * error, and reading input with the path added to any error.
 */
#include "core/cli/failures.h"

#include <exception>

#include "core/error/exception.h"
#include "core/text/control_text.h"
#include "core/text/utf8_text.h"

std::string CurrentErrorText() {
    return ValidUtf8(ErrorDisplayText(MessageOf(std::current_exception())));
}

void TellFailure(Console& console, std::string_view what, std::string_view message) {
    console.Err(std::string(kProgramName) + ": " + VisibleControls(what) + ": " +
                VisibleControls(message) + '\n');
}

InputBytes ReadInput(InputReader& input, const std::string& path) {
    try {
        return input.Read(path);
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        throw Exception("Cannot read " + path + ": " + e.Message());
    }
}
