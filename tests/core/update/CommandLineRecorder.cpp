// The stand-in updater of the Windows test runs (the shell scripts of the other runs do the same). Next to
// itself it writes, as UTF-8:
//   PROGRAM.cmdline  the raw command line it was given (GetCommandLineW), then one line for each argument as
//                    the C runtime splits that line;
//   PROGRAM.args     one line for each argument, as the shell-script stand-ins write it;
//   PROGRAM.seen.xml a copy of the network updater's document beside it, as it found it.
// Then it follows PROGRAM.steps, when there is one, a step a line:
//   pid                   writes its process id to PROGRAM.pid
//   out TEXT | err TEXT   prints TEXT and a line end to standard output or standard error
//   sleep MS              sleeps that many milliseconds
//   crash                 ends as a program ended by an access violation does
//   document-by-parent    copies the document to PROGRAM.seen.PID, PID the process id of its starter
//   exit N                exits with N (the end of the file: exit 0)
#include <windows.h>

#include <tlhelp32.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string utf8(const wchar_t *text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? size_t(n - 1) : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

bool writeAll(const std::wstring &path, const std::string &text)
{
    FILE *out = _wfopen(path.c_str(), L"wb");
    if (!out)
        return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && ok;
}

std::string readAll(const std::wstring &path, bool *found)
{
    std::string text;
    FILE *in = _wfopen(path.c_str(), L"rb");
    *found = in != nullptr;
    if (!in)
        return text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        text.append(buffer, n);
    std::fclose(in);
    return text;
}

DWORD parentProcessId()
{
    DWORD parent = 0;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return parent;
    PROCESSENTRY32W entry {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    // What the steps print arrives as written: line ends are the test's business, not the C runtime's.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length >= std::size(self))
        return 90;
    const std::wstring base(self, length);

    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += utf8(argv[i]) + "\n";
    if (!writeAll(base + L".cmdline", utf8(GetCommandLineW()) + "\n" + arguments)
        || !writeAll(base + L".args", arguments))
        return 91;

    const std::wstring folder = base.substr(0, base.find_last_of(L"\\/") + 1);
    bool found = false;
    const std::string document = readAll(folder + L"Ethernet_Update.xml", &found);
    if (found && !writeAll(base + L".seen.xml", document))
        return 92;

    const std::string steps = readAll(base + L".steps", &found);
    for (size_t at = 0; at < steps.size();) {
        size_t end = steps.find('\n', at);
        if (end == std::string::npos)
            end = steps.size();
        std::string step = steps.substr(at, end - at);
        at = end + 1;
        if (!step.empty() && step.back() == '\r')
            step.pop_back();
        const size_t blank = step.find(' ');
        const std::string verb = step.substr(0, blank);
        const std::string rest = blank == std::string::npos ? std::string() : step.substr(blank + 1);
        if (verb == "pid") {
            if (!writeAll(base + L".pid", std::to_string(GetCurrentProcessId()) + "\n"))
                return 91;
        } else if (verb == "out" || verb == "err") {
            FILE *stream = verb == "out" ? stdout : stderr;
            std::fputs((rest + "\n").c_str(), stream);
            std::fflush(stream);
        } else if (verb == "sleep") {
            Sleep(DWORD(std::strtoul(rest.c_str(), nullptr, 10)));
        } else if (verb == "crash") {
            TerminateProcess(GetCurrentProcess(), DWORD(0xC0000005));   // STATUS_ACCESS_VIOLATION
        } else if (verb == "document-by-parent") {
            const std::string now = readAll(folder + L"Ethernet_Update.xml", &found);
            if (!found || !writeAll(base + L".seen." + std::to_wstring(parentProcessId()), now))
                return 94;
        } else if (verb == "exit") {
            return std::atoi(rest.c_str());
        } else if (!verb.empty()) {
            std::fprintf(stderr, "unknown step: %s\n", step.c_str());
            return 93;
        }
    }
    return 0;
}
