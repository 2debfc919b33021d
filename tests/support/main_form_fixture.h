#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "gui/qt/main_form.h"
#include "support/modal_boxes.h"
#include "support/scripted_server.h"
#include "support/window_watch.h"

// A connection of a window's site that sends the query on to `url`: a window keeps its host, so
// a later query reaches another server only this way.
inline Script RedirectTo(const QString& url) {
    return OneAnswer("HTTP/1.0 302 Found\r\nLocation: " + url.toStdString() + "\r\n\r\n");
}

// A shown, active main window; each test must leave no other window open behind it, and none
// waits long for a query or a message box that never ends (support/window_watch.h). Its ladder
// host is a port where nothing answers until the test gives a server of its own.
class MainFormTest : public testing::Test {
protected:
    void SetUp() override { MakeForm(QStringLiteral("127.0.0.1:9")); }

    // A new window on `host`, in place of the one before; the window keeps its host.
    void MakeForm(const QString& host) {
        form.reset();
        form = std::make_unique<TMainForm>(host.toStdString());
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override {
        EXPECT_TRUE(OpenWindowsExcept(form.get()).isEmpty())
            << OpenWindowsExcept(form.get()).join(", ").toStdString();
        form.reset();
    }

    // A window on `server`, made before anything is set on it.
    void UseServer(const ScriptedServer& server) {
        MakeForm(QString::fromLatin1(server.hostText()));
    }

    WindowWatch watch;
    std::unique_ptr<TMainForm> form;
};
