#pragma once

// Ctrl+C for a batch. The signal handler only records the request and writes a byte to a pipe,
// which whatever waits (a read of standard input, the delay between queries, an exchange)
// watches, so that nothing runs from inside the signal. A second Ctrl+C gets the default
// action and ends the process at once.
class Interrupt {
public:
    Interrupt();
    ~Interrupt();
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    // Ctrl+C has been pressed; also true before a waiting loop has seen the pipe.
    static bool Requested() noexcept;
    // The pipe's end that becomes readable on Ctrl+C; -1 when there is none. Its bytes are
    // for whoever wakes first to read; Requested() stays true.
    static int WakeFd() noexcept;
};
