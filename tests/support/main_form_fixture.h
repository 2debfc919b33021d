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
#include "test_ladder_host.h"

// A shown, active main window; each test must leave no other window open behind it, and none
// waits long for a query or a message box that never ends (support/window_watch.h).
class MainFormTest : public testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TMainForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override {
        EXPECT_TRUE(OpenWindowsExcept(form.get()).isEmpty())
            << OpenWindowsExcept(form.get()).join(", ").toStdString();
        form.reset();
    }

    static void UseServer(const ScriptedServer& server) {
        SetTestLadderHost(QString::fromLatin1(server.hostText()));
    }

    WindowWatch watch;
    std::unique_ptr<TMainForm> form;
};
