#pragma once

// Keeps Qt's notices that mean nothing to the person running the tool off its output: the
// runtime folder a window would need (the tool draws pictures offscreen and never shows one),
// and a connection name released after a connection that failed to open. Every other message
// of Qt's goes where it would have gone.
class QtNoiseFilter {
public:
    static void install();
};
