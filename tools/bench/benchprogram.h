#pragma once

#include "platform/program.h"

// The end of the program as the benchmark sees it: the screen asking for it means the run
// cannot go on (sign-on refused, settings unreadable), so it is only recorded and checked.
class BenchProgram : public Program {
public:
    void end() override { m_ended = true; }
    bool ended() const override { return m_ended; }

private:
    bool m_ended = false;
};
