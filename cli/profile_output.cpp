#include "cli/profile_output.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "query/profile_parser.h"
#include "query/windows1251.h"

QByteArray ProfileAsText(const ProfileCuts& cuts) {
    QString text;
    if (cuts.serverError) text += DecodeWindows1251(*cuts.serverError) + u'\n';
    for (const ProfileFieldInfo& info : kProfileFields) {
        text += QString::fromUtf8(info.caption) + DecodeWindows1251(cuts[info.field]) + u'\n';
    }
    return text.toUtf8();
}

QByteArray ProfileAsJson(const ProfileCuts& cuts) {
    QJsonObject object;
    object.insert(QStringLiteral("server_error"),
                  cuts.serverError ? QJsonValue(DecodeWindows1251(*cuts.serverError))
                                   : QJsonValue(QJsonValue::Null));
    for (const ProfileFieldInfo& info : kProfileFields) {
        object.insert(QLatin1StringView(info.key), DecodeWindows1251(cuts[info.field]));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
