#pragma once

#include "platform/program.h"

// Ends the run by leaving the application's event loop, also from inside a modal dialog.
class ApplicationProgram : public Program {
public:
    void end() override;
    bool ended() const override { return m_ended; }

private:
    bool m_ended = false;
};
