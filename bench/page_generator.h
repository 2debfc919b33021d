#pragma once

#include <cstddef>
#include <string>

#include "support/profile_page_text.h"

// A profile page of about `size` bytes as the ladder site would send a very long one: ordinary
// HTML lines ending in CR LF (a list of players, each row its own line), with the profile and
// statistics lines near the end, so that every marker search walks nearly the whole page.
// Nothing before them holds a marker the parser searches for.
inline std::string GeneratedProfilePage(std::size_t size) {
    static const std::string head =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
        "<title>Ladder :: players</title>\r\n</head>\r\n<body leftmargin=\"0\" topmargin=\"0\">\r\n"
        "<table width=\"760\" cellspacing=\"0\" cellpadding=\"3\" class=\"toplist\">\r\n";
    const std::string tail = page_text::ProfileLine("Vasya", "807", "12", "34567", "89", "RU") +
                             "\r\n" + page_text::StatsLine("61", "39", "61%") +
                             "\r\n</table>\r\n</body>\r\n</html>\r\n";
    std::string page;
    page.reserve(size + 512);
    page += head;
    for (int row = 1; page.size() + tail.size() < size; ++row) {
        const std::string n = std::to_string(row);
        const std::string uid = std::to_string(10000 + (row * 7919) % 90000);
        switch (row % 4) {
            case 0:
                page += "<tr class=\"row" + std::to_string(row % 2) + "\"><td align=\"right\">" +
                        n + "</td><td><a href=\"index.php?uid=" + uid + "\">Player_" + uid +
                        "</a></td><td>" + std::to_string(row % 60) + "</td><td>" +
                        std::to_string(row * 37 % 250000) + "</td></tr>\r\n";
                break;
            case 1:
                page += "<tr><td colspan=\"4\"><img src=\"flag.php?c=" + std::to_string(row % 97) +
                        "\" width=\"18\" height=\"12\" alt=\"\"> level " +
                        std::to_string(row % 60) + ", rank " + n + "</td></tr>\r\n";
                break;
            case 2:
                page += "<!-- row " + n + " cached " + uid + " -->\r\n";
                break;
            default:
                page += "<tr><td class=\"note\">Last seen on the ladder " +
                        std::to_string(row % 28 + 1) + ".12.2003, " + std::to_string(row % 24) +
                        ":" + std::to_string(row % 60) + "; games " + std::to_string(row % 1000) +
                        " wins / losses ratio " + std::to_string(row % 100) + "%</td></tr>\r\n";
                break;
        }
    }
    page += tail;
    return page;
}
