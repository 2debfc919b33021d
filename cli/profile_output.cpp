#include "cli/profile_output.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "query/profile_parser.h"
#include "query/windows1251.h"

namespace {

struct FieldOutput {
    ProfileField field;
    const char* caption;  // as the window shows it beside the value
    const char* key;
};

// The window's order, top to bottom: the name has no caption of its own there.
constexpr FieldOutput kOutputs[] = {
    {ProfileField::Name, "", "name"},
    {ProfileField::Uid, "UID: ", "uid"},
    {ProfileField::Level, "Уровень: ", "level"},
    {ProfileField::Experience, "EXP: ", "experience"},
    {ProfileField::Rank, "Позиция: ", "rank"},
    {ProfileField::Country, "Страна: ", "country"},
    {ProfileField::Wins, "Побед: ", "wins"},
    {ProfileField::Losses, "Поражений: ", "losses"},
    {ProfileField::WinPercentage, "Процент побед: ", "win_percentage"},
};

}  // namespace

QByteArray ProfileAsText(const ProfileCuts& cuts) {
    QString text;
    if (cuts.serverError) text += DecodeWindows1251(*cuts.serverError) + u'\n';
    for (const FieldOutput& out : kOutputs) {
        text += QString::fromUtf8(out.caption) + DecodeWindows1251(cuts[out.field]) + u'\n';
    }
    return text.toUtf8();
}

QByteArray ProfileAsJson(const ProfileCuts& cuts) {
    QJsonObject object;
    object.insert(QStringLiteral("server_error"),
                  cuts.serverError ? QJsonValue(DecodeWindows1251(*cuts.serverError))
                                   : QJsonValue(QJsonValue::Null));
    for (const FieldOutput& out : kOutputs) {
        object.insert(QLatin1StringView(out.key), DecodeWindows1251(cuts[out.field]));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
