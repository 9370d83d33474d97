#pragma once

// Ends the run. The application implementation quits the event loop; tests record the call.
class Program {
public:
    virtual ~Program() = default;
    virtual void end() = 0;
    virtual bool ended() const = 0;
};
