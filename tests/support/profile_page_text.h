#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Profile page lines as the ladder's template writes them, each value at its fixed distance
// from the markers, for tests that need a page the cuts can read; bytes in std::string.
namespace page_text {

// A profile line as the ladder's template writes it: the name block and the profile rows on
// one line, each value at its fixed distance from the markers.
inline std::string ProfileLine(std::string_view name = "Vasya", std::string_view uid = "807",
                               std::string_view level = "12", std::string_view exp = "34567",
                               std::string_view rank = "89", std::string_view country = "RU") {
    std::string line = "<table class=\"playerparticulars\">  <b>";
    for (const std::string_view part :
         {name, std::string_view("</b></th></tr>    <tr><td>UID: </td><td>"), uid,
          std::string_view("</td></tr>    <tr><td>Level: </td><td>"), level,
          std::string_view("</td></tr>    <tr><td>EXP: </td><td>"), exp,
          std::string_view("</td></tr>    <tr><td>Rank: </td><td>"), rank,
          std::string_view("</td></tr>    <tr><td>Location: </td><td><img src=\"flag.php?country="),
          country, std::string_view("\"></td></tr>")})
        line += part;
    return line;
}

inline std::string StatsLine(std::string_view wins = "61", std::string_view losses = "39",
                             std::string_view pct = "61%") {
    std::string line = "<tr><th>Wins</th><th>Losses</th><th>Win percentage</th></tr>      <tr><td>";
    line += wins;
    line += "</td> <td><i>";
    line += losses;
    line += "</i></td><td><font color=\"red\">";
    line += pct;
    line += "</font></td>";
    return line;
}

inline std::string Page(std::initializer_list<std::string_view> lines) {
    std::string page;
    for (const std::string_view line : lines) {
        page += line;
        page += "\r\n";
    }
    return page;
}

// A whole answer as a web server sends it.
inline std::string HttpAnswer(std::string_view body, std::string_view status = "200 OK") {
    std::string answer = "HTTP/1.0 ";
    answer += status;
    answer += "\r\nContent-Type: text/html\r\n\r\n";
    answer += body;
    return answer;
}

}  // namespace page_text
