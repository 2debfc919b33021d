#pragma once

// The Windows side of bench_exec's paint mode. Installed before a program creates its window,
// it watches the first top-level window the thread creates (a message-only window does not
// count). Once that window has painted for the first time, its children with it, and the
// thread's window surfaces have been handed to the display, it writes "painted" to standard
// output and has the message loop quit. The parent notes its own clock when the line arrives:
// a program under Wine cannot read the parent's CLOCK_MONOTONIC.
void InstallFirstPaintProbe();

// Hands the thread's painted window surfaces to the display: under Wine they go out when the
// thread waits for messages, which this does without waiting.
void FlushWindowSurfaces();
