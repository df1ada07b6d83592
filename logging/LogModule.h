// A log module: one component's unit of logging configuration and output. It reads its settings
// from the registry, decides for each record whether it is written, and writes its lines.
#pragma once

#include "logging/LogSettings.h"
#include "logging/SharedBlockHandle.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace TarnLogging {

class CLogFunction;
class RegValuesBlock;

class CLogModule
{
public:
    // An empty name stands for the base name of the file that holds the logging code. The build
    // time text is joined to the logging code's build date for the log file header.
    CLogModule(const char* moduleName, const wchar_t* buildTimeText);
    virtual ~CLogModule();
    CLogModule(const CLogModule&) = delete;
    CLogModule& operator=(const CLogModule&) = delete;

    virtual void ResetSettings();

    // One record, plain or formatted. Never throws; a record that no setting enables is dropped.
    void LogString(CLogFunction* scope, std::uint32_t type, const wchar_t* text, bool endOfRecord);
    void LogFormatV(CLogFunction* scope, std::uint32_t type, const wchar_t* format, va_list args);

    bool IsInitialised() const { return initialised_.load(std::memory_order_acquire); }
    const std::wstring& GetName() const { return name_; }

    // "[Err: 0x%08X] " and the system's text for the code; "" for 0.
    static std::wstring FormatErrorText(DWORD code);

    // Lines kept while the log file cannot be opened are bounded by count and by size.
    static constexpr std::size_t kMaxQueuedLines = 4096;
    static constexpr std::size_t kMaxQueuedBytes = 1024 * 1024;
    // Lines are indented by the writing thread's scope depth, up to this many levels.
    static constexpr std::uint32_t kMaxIndentLevels = 64;

private:
    // The settings that apply to one record: a copy taken under the block lock, and the object
    // itself for its must-open flag.
    struct Applied
    {
        LogSettings values;
        LogSettings* live = nullptr;
    };

    void Init(const std::wstring& name, const wchar_t* buildTimeText);
    bool IsEnabled(const std::wstring* sourceFile, std::uint32_t type, Applied& applied);
    // Runs write(applied) under the module's lock when a record of type from scope's source file is
    // switched on; nothing is thrown to the caller.
    template <class Write> void WriteWhenEnabled(CLogFunction* scope, std::uint32_t type, Write write);
    void PollRegistry(RegValuesBlock& block);
    void ReadKeys(RegValuesBlock& block, HKEY hive);

    void InternalLogSimpleString(CLogFunction* scope, Applied& applied, std::uint32_t type,
                                 const wchar_t* text, bool endOfRecord);
    void InternalLogFormattedString(CLogFunction* scope, Applied& applied, std::uint32_t type,
                                    const wchar_t* format, va_list args);
    void CompleteRecord(CLogFunction& scope, const LogSettings& settings, std::uint32_t type);
    void NotifyMonitor(int mode, const std::wstring& text);

    // levels: the scope depth that the line is indented by, when the settings ask for indentation.
    void EmitLine(const LogSettings& settings, std::uint32_t typeBits, std::uint32_t line,
                  const std::wstring& text, std::uint32_t levels = 0);
    std::wstring BuildPrefix(const LogSettings& settings, std::uint32_t typeBits, std::uint32_t line);
    void PrepareLogFile(Applied& applied);
    void PrepareRecord(const LogSettings& settings);
    void WriteHeader(const LogSettings& settings);
    void WriteToFile(const LogSettings& settings, const std::wstring& prefix, const std::wstring& indent,
                     const std::wstring& text);
    std::uint32_t FlushQueuedLines(HANDLE file);
    void QueueLine(const std::wstring& line);

    std::wstring name_;
    std::wstring exeFileName_;
    std::wstring buildStamp_;
    std::uint32_t pollIntervalMs_ = 30000;
    // This module's own: another module's poll does not read this module's keys.
    std::uint32_t lastPollTick_ = 0;
    std::wstring processIdText_;
    std::unique_ptr<LogSettings> current_;
    std::int64_t previousLineTime_ = 0;
    SharedBlockHandle settingsBlock_;
    SharedBlockHandle monitorBlock_;
    CRITICAL_SECTION lock_;
    std::deque<std::wstring> queued_;
    std::size_t queuedBytes_ = 0;
    std::uint32_t droppedLines_ = 0;
    std::atomic<bool> initialised_{false};
};

} // namespace TarnLogging
