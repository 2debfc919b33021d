#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A message box as it stood on the screen: read, then closed with OK by a thread of the test,
// since the box's modal loop keeps the test's own thread inside MessageBoxW.
struct SeenBox {
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;  // the icon its SS_ICON control shows; nullptr for none
    int buttons = 0;       // push buttons in the box
};

class MessageBoxCloser {
public:
    // `whileOpen` runs on the closer's thread while each box stands, before it is closed.
    explicit MessageBoxCloser(std::function<void()> whileOpen = {});
    ~MessageBoxCloser();
    MessageBoxCloser(const MessageBoxCloser&) = delete;
    MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;

    // Every box closed so far.
    std::vector<SeenBox> Seen();

private:
    void Watch();

    std::function<void()> whileOpen_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<SeenBox> seen_;
    std::thread thread_;
};
