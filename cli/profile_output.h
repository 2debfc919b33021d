#pragma once

#include <QByteArray>

struct ProfileCuts;

// The window's captions and values, one field a line, the site's crash line first if any.
QByteArray ProfileAsText(const ProfileCuts& cuts);

// One JSON object; every value is the exact cut, decoded from Windows-1251.
QByteArray ProfileAsJson(const ProfileCuts& cuts);
