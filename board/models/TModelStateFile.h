#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

// The files through which the board tool and scripts reach a chip model
// inside the running program: ROOT/board/chips/NAME.preset holds
// "key=value" lines that the model applies whenever the file changes
// (levels on input pins, converter counts, a missing chip), and the model
// rewrites ROOT/board/chips/NAME.state with what it shows to the outside
// (output levels, DAC values) after each transfer.
class TModelStateFile {
public:
    typedef std::function<void(const std::string& key, const std::string& value)> ApplyT;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& Name() const { return m_name; }
    void LoadPresets(const ApplyT& apply);
    void Save(const std::string& text);
    // The presets are applied again at the next load.
    void Forget();

    static unsigned long Number(const std::string& value);

private:
    std::string m_name;
    std::string m_loadedFrom;
    struct timespec m_loadedAt = {0, 0};
    off_t m_loadedSize = -1;
};
