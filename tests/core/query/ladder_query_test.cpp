/*
 * Tests QueryLadder against LoggedSteps, a fake window that logs each step it is asked for:
 * keeping the address, fetching, boxing a server error line and showing each field. The road cases
 * compare the whole log, which shows the order of the steps, that the fetch goes to what the
 * address box gives back, and that the crash line is boxed before the fields. The failure cases
 * check that a throw leaves no field shown.
 */
#include "core/query/ladder_query.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/error/exception.h"
#include "core/query/response_lines.h"
#include "support/profile_page_text.h"

namespace {

using namespace page_text;

constexpr char kHost[] = "ladder.test:8080";
// A server error line that the road case expects to be boxed unchanged, ahead of the fields.
constexpr char kCrashLine[] =
    "PHP has encountered an Access Violation at 0183F2A4 (\xCE\xF8\xE8\xE1\xEA\xE0)";

// A window whose every step is written into one log, so that a test sees their order. Its
// address box may hold another text than the one written, as a user's edit would leave it.
class LoggedSteps final : public LadderQuerySteps {
public:
    std::vector<std::string> log;
    // When it is empty, KeepAddress gives back the address it was handed.
    std::optional<std::string> boxHolds;      // what the address box gives back
    std::optional<std::string> fetchFailure;  // the fetch throws ESockError with it
    std::string page;
    // The text that, when it stands in the page's country cell, is shown as no country.
    std::string noCountryText = "\">";

    std::string KeepAddress(const std::string& address) override {
        log.push_back("keep " + address);
        return boxHolds.value_or(address);
    }
    // Logs the fetch before it can throw, so a failed fetch still shows in the log. It returns
    // lines_, which the steps object owns, so the lines live as long as steps.
    const ResponseLines& Fetch(const std::string& address) override {
        log.push_back("fetch " + address);
        if (fetchFailure) throw ESockError(*fetchFailure);
        lines_.SetText(page);
        return lines_;
    }
    std::string NoCountryText() override { return noCountryText; }
    void ShowServerError(std::string_view line) override {
        log.push_back("box " + std::string(line));
    }
    void ShowField(ProfileField field, std::string_view value) override {
        // A field is logged as its key and then its value, for example "level 12".
        log.push_back(std::string(FieldInfo(field).key) + ' ' + std::string(value));
    }

private:
    ResponseLines lines_;
};

// The log lines of the nine fields, in the order the page is cut.
std::vector<std::string> FieldsShown(const std::string& uid, const std::string& country) {
    return {"uid " + uid, "level 12", "experience 34567", "rank 89",           "country " + country,
            "name Vasya", "wins 61",  "losses 39",        "win_percentage 61%"};
}

// head is taken by value, so the caller's vector is left as it was.
std::vector<std::string> Joined(std::vector<std::string> head,
                                const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

struct RoadCase {
    const char* name;
    QueryMode mode;
    std::string typed;
    std::optional<std::string> boxHolds;
    std::string page;
    std::string noCountryText;
    std::vector<std::string> log;
};

// The first road trims " 40961\t" to 40961 to build the kept address, but fetches the other
// address the box holds. The second shows an empty country because the page's country matches the
// no-country text once the page code is taken into account.
const RoadCase kRoads[] = {
    {"fetches_what_the_box_holds_and_boxes_the_crash_line_before_the_fields", QueryMode::ByUid,
     " 40961\t", "http://elsewhere.test/index.php?uid=7",
     Page({kCrashLine, ProfileLine("Vasya", "40961"), StatsLine()}), "\">",
     Joined({"keep http://ladder.test:8080/index.php?uid=40961",
             "fetch http://elsewhere.test/index.php?uid=7", std::string("box ") + kCrashLine},
            FieldsShown("40961", "RU"))},
    // The window's caption is UTF-8; the page's bytes, Windows-1251.
    {"no_country_text_is_matched_in_the_page_code", QueryMode::ByName, "Vasya", std::nullopt,
     Page({ProfileLine("Vasya", "807", "12", "34567", "89", "\xCD\xE5"), StatsLine()}),
     "\xD0\x9D\xD0\xB5",
     Joined({"keep http://ladder.test:8080/index.php?username=Vasya",
             "fetch http://ladder.test:8080/index.php?username=Vasya"},
            FieldsShown("807", ""))},
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class LadderQueryRoad : public testing::TestWithParam<RoadCase> {};

TEST_P(LadderQueryRoad, TakesTheStepsInOrder) {
    const RoadCase& c = GetParam();
    LoggedSteps steps;
    steps.boxHolds = c.boxHolds;
    steps.page = c.page;
    steps.noCountryText = c.noCountryText;
    // The cuts are checked as well, so a fetch that gives the name must also hand it back.
    const ProfileCuts cuts = QueryLadder(c.mode, c.typed, kHost, steps);
    EXPECT_EQ(steps.log, c.log);
    EXPECT_EQ(cuts[ProfileField::Name], "Vasya");
}

INSTANTIATE_TEST_SUITE_P(Queries, LadderQueryRoad, testing::ValuesIn(kRoads),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::string typed;
    std::optional<std::string> fetchFailure;
    std::vector<std::string> log;
};

// A query that fails shows nothing: the labels keep the last player's values.
const FailureCase kFailures[] = {
    {"fetch_fails",
     "Vasya",
     "Connection refused",
     {"keep http://ladder.test:8080/index.php?username=Vasya",
      "fetch http://ladder.test:8080/index.php?username=Vasya"}},
    {"text_the_site_cannot_read_is_not_even_kept", "Vasya \xF0\x9F\x98\x80", std::nullopt, {}},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LadderQueryFailure : public testing::TestWithParam<FailureCase> {};

// The page holds a crash line, yet neither log shows a box or a field. A failed fetch throws
// before the page is read, and text that cannot be sent throws before the address is even kept,
// which leaves the log empty.
TEST_P(LadderQueryFailure, ThrowsWithNothingShown) {
    const FailureCase& c = GetParam();
    LoggedSteps steps;
    steps.fetchFailure = c.fetchFailure;
    steps.page = Page({kCrashLine, ProfileLine(), StatsLine()});
    EXPECT_THROW(QueryLadder(QueryMode::ByName, c.typed, kHost, steps), Exception);
    EXPECT_EQ(steps.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(Queries, LadderQueryFailure, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
