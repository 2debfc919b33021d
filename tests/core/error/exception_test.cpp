/*
 * Checks two helpers from the error header. ErrorDisplayText ends a message with a full stop only
 * when its last character sorts after the full stop, and leaves an empty message as it is.
 * MessageOf takes the text out of a captured exception, either of the program's own family or a
 * standard one.
 */
#include "core/error/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DisplayCase {
    const char* name;
    std::string message;
    std::string shown;
};

// Each case's name becomes the generated test's name through the lambda in the instantiation, so
// it must be unique and made of letters and digits only.
class ErrorDisplayTextTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(ErrorDisplayTextTest, AppendsAFullStopOnlyAfterACharacterThatSortsAfterIt) {
    EXPECT_EQ(ErrorDisplayText(GetParam().message), GetParam().shown);
}

// A colon is 0x3A, above the full stop's 0x2E, so "10054:" gains one; "!" (0x21) and "-" (0x2D)
// sort below it and stay bare.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorDisplayTextTest,
    testing::Values(DisplayCase{"Letter", "Connection Failed", "Connection Failed."},
                    DisplayCase{"Digit", "Unknown Error No. 10060", "Unknown Error No. 10060."},
                    DisplayCase{"Colon", "10054:", "10054:."},
                    // "ь" is D1 8C in UTF-8: a byte above 0x7F that must count unsigned.
                    DisplayCase{"CyrillicLetter", "Нет соединения", "Нет соединения."},
                    DisplayCase{"FullStop", "Done.", "Done."},
                    DisplayCase{"Exclamation", "Done!", "Done!"},
                    DisplayCase{"Hyphen", "half-", "half-"}, DisplayCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.name); });

TEST(MessageOfTest, TakesTheMessageOfTheFamilyAndOfStandardExceptions) {
    EXPECT_EQ(MessageOf(std::make_exception_ptr(ESockError("Null Remote Address"))),
              "Null Remote Address");
    EXPECT_EQ(MessageOf(std::make_exception_ptr(std::runtime_error("bad"))), "bad");
    // A thrown int carries no message, so the result is an empty string rather than a failure.
    EXPECT_EQ(MessageOf(std::make_exception_ptr(42)), "");
}

}  // namespace
