#include "Platform/Runner/RunnerOptions.h"

#include <charconv>

namespace platform {

const char* RunnerOptions::Usage() {
    return "usage: game [--data-dir DIR] [--scene NAME] [--frames N] [--script FILE] [--interactive]\n"
           "            [--realtime] [--device MODEL] [--quiet] [--version]\n";
}

bool RunnerOptions::Parse(int argc, const char* const* argv, RunnerOptions& out, std::string& error) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args, out, error);
}

bool RunnerOptions::Parse(const std::vector<std::string_view>& args, RunnerOptions& out, std::string& error) {
    RunnerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            size_t eq = arg.find('=');
            if (eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = "option " + std::string(arg) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        auto value = [&](std::string& target) {
            if (inlineValue)
                target = std::string(*inlineValue);
            else if (i + 1 < args.size())
                target = std::string(args[++i]);
            else {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            if (target.empty()) {
                error = "option " + std::string(arg) + " needs a non-empty value";
                return false;
            }
            return true;
        };
        bool ok;
        if (arg == "--data-dir") {
            std::string v;
            ok = value(v);
            o.dataDir = v;
        } else if (arg == "--scene") {
            ok = value(o.scene);
        } else if (arg == "--frames") {
            std::string v;
            ok = value(v);
            if (ok) {
                int n = -1;
                auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
                if (ec != std::errc() || end != v.data() + v.size() || n < 0) {
                    error = "--frames needs a whole number of 0 or more, not '" + v + "'";
                    ok = false;
                }
                o.frames = n;
            }
        } else if (arg == "--script") {
            ok = value(o.scriptFile);
        } else if (arg == "--device") {
            ok = value(o.device);
        } else if (arg == "--interactive") {
            ok = flag(o.interactive);
        } else if (arg == "--realtime") {
            ok = flag(o.realtime);
        } else if (arg == "--quiet") {
            ok = flag(o.quiet);
        } else if (arg == "--version") {
            ok = flag(o.version);
        } else if (arg == "--help" || arg == "-h") {
            ok = flag(o.help);
        } else {
            error = "unknown option '" + std::string(args[i]) + "'";
            ok = false;
        }
        if (!ok) return false;
    }
    if (!o.scriptFile.empty() && o.interactive) {
        error = "--script and --interactive cannot be used together";
        return false;
    }
    out = std::move(o);
    return true;
}

}  // namespace platform
