// Checks the #include lines of src/ against the folder rules; see usage().
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Include {
    std::string file;  // relative to src/, '/'-separated
    int line = 0;
    std::string text;  // between the quotes or brackets
    bool angle = false;
    std::string target;  // resolved path relative to src/; empty when it leaves src/
};

struct Violation {
    std::string where;  // "<path>:<line>"
    std::string rule;
    std::string rest;
};

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> parts;
    for (const auto& p : fs::path(path))
        parts.push_back(p.generic_string());
    return parts;
}

// Page folders and the printer encoder are modules of their own; everything else is its top folder.
std::string moduleOf(const std::string& path) {
    const auto parts = split(path);
    if (parts.size() < 2)
        return "(root)";
    if (parts.size() >= 3 && (parts[0] == "pages" || (parts[0] == "utils" && parts[1] == "esc_pos")))
        return parts[0] + "/" + parts[1];
    return parts[0];
}

bool isPage(const std::string& module) {
    return startsWith(module, "pages/");
}

// Same search order as the compiler: the includer's folder first, then src/. A target that
// does not exist yet is taken as relative to src/.
std::string resolve(const fs::path& root, const std::string& file, const std::string& text) {
    const fs::path beside = (fs::path(file).parent_path() / text).lexically_normal();
    const bool noSlash = text.find('/') == std::string::npos;
    fs::path rel;
    if (noSlash || fs::exists(root / beside))
        rel = beside;
    else
        rel = fs::path(text).lexically_normal();
    const std::string s = rel.generic_string();
    if (s.empty() || startsWith(s, ".."))
        return {};
    return s;
}

std::optional<std::set<std::string>> readAllowed(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::set<std::string> allowed;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const auto b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos)
            continue;
        const auto e = line.find_last_not_of(" \t\r");
        allowed.insert(line.substr(b, e - b + 1));
    }
    return allowed;
}

std::vector<Include> scan(const fs::path& root, const std::string& rel) {
    static const std::regex re(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    std::vector<Include> out;
    std::ifstream in(root / rel);
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!std::regex_search(line, m, re))
            continue;
        Include inc{rel, n, m[2].str(), m[1].str() == "<", {}};
        if (!inc.angle)
            inc.target = resolve(root, rel, inc.text);
        out.push_back(std::move(inc));
    }
    return out;
}

int usage() {
    std::cerr << "usage: depcheck <src-root> [--allowed FILE]\n"
                 "  FILE lists page headers other pages may include (default "
                 "<src-root>/../tests/arch/allowed-page-includes.txt)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<fs::path> allowedFile;
    std::optional<fs::path> rootArg;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--allowed" && i + 1 < args.size())
            allowedFile = args[++i];
        else if (!rootArg && !startsWith(args[i], "-"))
            rootArg = args[i];
        else
            return usage();
    }
    if (!rootArg)
        return usage();

    std::error_code ec;
    const fs::path root = fs::canonical(*rootArg, ec);
    if (ec || !fs::is_directory(root)) {
        std::cerr << "depcheck: not a folder: " << *rootArg << "\n";
        return 2;
    }
    if (!allowedFile)
        allowedFile = root.parent_path() / "tests/arch/allowed-page-includes.txt";
    const auto allowed = readAllowed(*allowedFile);
    if (!allowed) {
        std::cerr << "depcheck: cannot read " << allowedFile->string() << "\n";
        return 2;
    }

    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(e.path().lexically_relative(root).generic_string());
    }
    std::sort(files.begin(), files.end());

    const std::string shown = root.filename().generic_string() + "/";
    auto where = [&](const Include& inc) { return shown + inc.file + ":" + std::to_string(inc.line); };
    auto quoted = [](const Include& inc) {
        return inc.angle ? "#include <" + inc.text + ">" : "#include \"" + inc.text + "\"";
    };

    std::vector<Violation> violations;
    // First include seen for each module edge; the map keeps pairs in a stable order.
    std::map<std::pair<std::string, std::string>, Include> edges;

    for (const auto& file : files) {
        const std::string from = moduleOf(file);
        for (const auto& inc : scan(root, file)) {
            auto flag = [&](const char* rule) { violations.push_back({where(inc), rule, quoted(inc)}); };

            if (inc.angle) {
                const bool quick = startsWith(inc.text, "QtQuick") || startsWith(inc.text, "QQuick") ||
                                   startsWith(inc.text, "QtQml") || startsWith(inc.text, "QQml");
                if (quick && (from == "models" || from == "utils/esc_pos"))
                    flag("models/esc_pos include Qt Quick, http or pages");
                continue;
            }

            const std::string& t = inc.text;
            if (startsWith(t, "server/") || startsWith(t, "../server") ||
                t.find("/server/") != std::string::npos)
                flag("src includes server");

            // A same-folder include stays inside its module.
            if (t.find('/') == std::string::npos || inc.target.empty())
                continue;
            const std::string to = moduleOf(inc.target);
            const bool toPages = startsWith(inc.target, "pages/");
            const bool shared = allowed->count(inc.target) > 0;

            if (isPage(from) && isPage(to) && from != to && !shared)
                flag("page includes another page");
            if ((from == "models" || from == "utils/esc_pos") && (startsWith(inc.target, "http/") || toPages))
                flag("models/esc_pos include Qt Quick, http or pages");
            if (from == "http" && (toPages || startsWith(inc.target, "flows/")))
                flag("http includes pages or flows");
            if (from == "flows" && toPages)
                flag("flows include pages");
            // Everything that resets at a session's end includes it: it includes none of them.
            if (from == "session" &&
                (startsWith(inc.target, "flows/") || startsWith(inc.target, "components/") || toPages))
                flag("session includes flows, components or pages");
            if (from == "core" && toPages)
                flag("core includes a page");
            if (from == "http" && inc.target == "core/base/Navigator.h")
                flag("http includes the navigator");

            // Shared page headers are meant to be used both ways, so they make no cycle.
            if (from != to && !shared)
                edges.emplace(std::make_pair(from, to), inc);
        }
    }

    for (const auto& [key, inc] : edges) {
        if (key.first > key.second)
            continue;
        const auto back = edges.find({key.second, key.first});
        if (back == edges.end())
            continue;
        violations.push_back({where(inc), "folders include each other",
                              quoted(inc) + " <-> " + where(back->second) + ": " + quoted(back->second)});
    }

    for (const auto& v : violations)
        std::cout << v.where << ": " << v.rule << ": " << v.rest << "\n";
    if (!violations.empty()) {
        std::cout << "depcheck: " << files.size() << " files, " << violations.size()
                  << (violations.size() == 1 ? " violation\n" : " violations\n");
        return 1;
    }
    std::cout << "depcheck: " << files.size() << " files, no violations\n";
    return 0;
}
