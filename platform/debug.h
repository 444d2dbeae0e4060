// Debugger output (OutputDebugStringA).
#pragma once

namespace tavro {

class DebugOutput {
  public:
    virtual ~DebugOutput() = default;
    virtual void Write(const char* text) = 0;
};

}  // namespace tavro
