#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <exception>
#include <memory>
#include <string_view>

#include "core/form/main_form_controls.h"
#include "core/query/ladder_host.h"
#include "gui/win32/main_form.h"
#include "platform/win32/application.h"

// The main window shown on the fixture's desktop, with the application object whose loop the
// test runs by hand.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<MainForm>(application_, BuiltInLadderHost());
        form_->Query = [this](MainForm& form) { Query(form); };
        form_->Show(SW_SHOWNORMAL);
        SetForegroundWindow(form_->Handle());
        Pump();
    }

    // Runs the loop for a while, as the program's own loop would.
    void Pump(DWORD milliseconds = 60) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < milliseconds) {
            application_.ProcessMessages();
            Sleep(2);
        }
    }

    HWND Control(std::string_view name) {
        HWND control = form_->Control(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // A key as the keyboard sends it to the focused control; the loop's translation makes the
    // character.
    void PressKey(WPARAM key) {
        HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        PostMessageW(focus, WM_KEYDOWN, key, 1 | (scan << 16));
        PostMessageW(focus, WM_KEYUP, key, 1 | (scan << 16) | (3u << 30));
        Pump();
    }

    // What a click of the query button runs: counts, and throws what failure_ holds.
    virtual void Query(MainForm&) {
        ++queries_;
        if (failure_) std::rethrow_exception(failure_);
    }

    Application application_{form::kApplicationTitle};
    std::unique_ptr<MainForm> form_;
    int queries_ = 0;
    std::exception_ptr failure_;
};
