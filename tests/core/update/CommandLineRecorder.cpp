// A stand-in updater for Windows test runs. It writes, as UTF-8, to PROGRAM.cmdline next to itself:
// the raw command line it was given (GetCommandLineW) on the first line, then one line for each
// argument as the C runtime splits that line; and its process id to PROGRAM.pid. With a file PROGRAM.exitcode
// beside it, it then sleeps
// the milliseconds written there after "sleep " (for example "sleep 800") or exits with the number there.
#include <windows.h>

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

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    wchar_t self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
    if (length == 0 || length >= std::size(self))
        return 90;
    const std::wstring base(self, length);

    if (FILE *out = _wfopen((base + L".cmdline").c_str(), L"wb")) {
        std::string text = utf8(GetCommandLineW()) + "\n";
        for (int i = 1; i < argc; ++i)
            text += utf8(argv[i]) + "\n";
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    } else {
        return 91;
    }

    if (FILE *pid = _wfopen((base + L".pid").c_str(), L"wb")) {
        std::fprintf(pid, "%lu\n", GetCurrentProcessId());
        std::fclose(pid);
    }

    int code = 0;
    if (FILE *behaviour = _wfopen((base + L".exitcode").c_str(), L"rb")) {
        char buffer[64] = {};
        const size_t n = std::fread(buffer, 1, sizeof buffer - 1, behaviour);
        std::fclose(behaviour);
        buffer[n] = '\0';
        if (std::strncmp(buffer, "sleep ", 6) == 0)
            Sleep(DWORD(std::strtoul(buffer + 6, nullptr, 10)));
        else
            code = std::atoi(buffer);
    }
    return code;
}
