#pragma once

#include <QByteArray>

#include "profile_page_fixture.h"

// A profile page of about `size` bytes as the ladder site would send a very long one: ordinary
// HTML lines ending in CR LF (a list of players, each row its own line), with the profile and
// statistics lines near the end, so that every marker search walks nearly the whole page.
// Nothing before them holds a marker the parser searches for.
inline QByteArray GeneratedProfilePage(qsizetype size) {
    static const QByteArray head =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<html>\r\n<head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
        "<title>Ladder :: players</title>\r\n</head>\r\n<body leftmargin=\"0\" topmargin=\"0\">\r\n"
        "<table width=\"760\" cellspacing=\"0\" cellpadding=\"3\" class=\"toplist\">\r\n";
    const QByteArray tail = fixture::ProfileLine("Vasya", "807", "12", "34567", "89", "RU") +
                            "\r\n" + fixture::StatsLine("61", "39", "61%") +
                            "\r\n</table>\r\n</body>\r\n</html>\r\n";
    QByteArray page;
    page.reserve(size + 512);
    page += head;
    for (int row = 1; page.size() + tail.size() < size; ++row) {
        const QByteArray n = QByteArray::number(row);
        const QByteArray uid = QByteArray::number(10000 + (row * 7919) % 90000);
        switch (row % 4) {
            case 0:
                page += "<tr class=\"row" + QByteArray::number(row % 2) +
                        "\"><td align=\"right\">" + n + "</td><td><a href=\"index.php?uid=" + uid +
                        "\">Player_" + uid + "</a></td><td>" + QByteArray::number(row % 60) +
                        "</td><td>" + QByteArray::number(row * 37 % 250000) + "</td></tr>\r\n";
                break;
            case 1:
                page +=
                    "<tr><td colspan=\"4\"><img src=\"flag.php?c=" + QByteArray::number(row % 97) +
                    "\" width=\"18\" height=\"12\" alt=\"\"> level " +
                    QByteArray::number(row % 60) + ", rank " + n + "</td></tr>\r\n";
                break;
            case 2:
                page += "<!-- row " + n + " cached " + uid + " -->\r\n";
                break;
            default:
                page += "<tr><td class=\"note\">Last seen on the ladder " +
                        QByteArray::number(row % 28 + 1) + ".12.2003, " +
                        QByteArray::number(row % 24) + ":" + QByteArray::number(row % 60) +
                        "; games " + QByteArray::number(row % 1000) + " wins / losses ratio " +
                        QByteArray::number(row % 100) + "%</td></tr>\r\n";
                break;
        }
    }
    page += tail;
    return page;
}
