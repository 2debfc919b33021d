#include "core/cli/failures.h"

#include <exception>

#include "core/cli/control_text.h"
#include "core/cli/utf8_text.h"
#include "core/error/exception.h"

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
