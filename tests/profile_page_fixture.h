#pragma once

#include <QByteArray>
#include <initializer_list>

// Profile page lines as the ladder's template writes them, each value at its fixed distance
// from the markers, for tests that need a page the cuts can read.
namespace fixture {

// A profile line as the ladder's template writes it: the name block and the profile rows on
// one line, each value at its fixed distance from the markers.
inline QByteArray ProfileLine(const QByteArray& name = "Vasya", const QByteArray& uid = "807",
                              const QByteArray& level = "12", const QByteArray& exp = "34567",
                              const QByteArray& rank = "89", const QByteArray& country = "RU") {
    return "<table class=\"playerparticulars\">  <b>" + name + "</b></th></tr>    " +
           "<tr><td>UID: </td><td>" + uid + "</td></tr>    " + "<tr><td>Level: </td><td>" + level +
           "</td></tr>    " + "<tr><td>EXP: </td><td>" + exp + "</td></tr>    " +
           "<tr><td>Rank: </td><td>" + rank + "</td></tr>    " +
           "<tr><td>Location: </td><td><img src=\"flag.php?country=" + country + "\"></td></tr>";
}

inline QByteArray StatsLine(const QByteArray& wins = "61", const QByteArray& losses = "39",
                            const QByteArray& pct = "61%") {
    return "<tr><th>Wins</th><th>Losses</th><th>Win percentage</th></tr>      <tr><td>" + wins +
           "</td> <td><i>" + losses + "</i></td><td><font color=\"red\">" + pct + "</font></td>";
}

inline QByteArray Page(std::initializer_list<QByteArray> lines) {
    QByteArray page;
    for (const QByteArray& line : lines) page += line + "\r\n";
    return page;
}

// A whole answer as a web server sends it.
inline QByteArray HttpAnswer(const QByteArray& body, const QByteArray& status = "200 OK") {
    return "HTTP/1.0 " + status + "\r\nContent-Type: text/html\r\n\r\n" + body;
}

}  // namespace fixture
