// Checks the #include lines of src/ against the layers and the folder rules; see usage().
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

// One include line as written, plus where it leads. Angle includes are never resolved, so their
// target stays empty as well.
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

// For an s shorter than the prefix, compare() sees only what is there and reports a difference, so
// the result is false.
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
    // "main.cpp" gives "(root)", "utils/SpUtil.h" gives "utils", and "utils/esc_pos/Generator.h"
    // gives "utils/esc_pos". A file directly in pages/ has only two parts, so its module is plain
    // "pages".
    const auto parts = split(path);
    if (parts.size() < 2)
        return "(root)";
    if (parts.size() >= 3 && (parts[0] == "pages" || (parts[0] == "utils" && parts[1] == "esc_pos")))
        return parts[0] + "/" + parts[1];
    return parts[0];
}

// The slash matters: the plain "pages" module does not count as a page.
bool isPage(const std::string& module) {
    return startsWith(module, "pages/");
}

struct Layer {
    std::string name;
    std::vector<std::string> folders;  // top folders of src/
};

// Lowest first; an include may go down or stay level, never up. src/Layers.cmake gives each library
// an include root from the same table, so there an upward include does not even compile.
const std::vector<Layer>& layers() {
    static const std::vector<Layer> table = {
        {"core", {"core", "res", "constants"}},
        {"models", {"models"}},
        {"utils", {"utils"}},  // with utils/esc_pos
        {"http", {"http"}},
        {"session", {"session"}},
        {"flows", {"flows"}},
        {"components", {"components"}},
        {"pages", {"pages"}},
        {"router/startup", {"router", "startup"}},
        {"app", {"app"}},
    };
    return table;
}

// The index of the layer holding the path's top folder; -1 for none (or a file directly in src/).
int layerOf(const std::string& path) {
    const auto parts = split(path);
    if (parts.size() < 2)
        return -1;
    const auto& table = layers();
    for (size_t i = 0; i < table.size(); ++i) {
        const auto& folders = table[i].folders;
        if (std::find(folders.begin(), folders.end(), parts[0]) != folders.end())
            return int(i);
    }
    return -1;
}

// Every file of src/ by its bare name, for includes that the include paths find in another folder.
using NameIndex = std::map<std::string, std::vector<std::string>>;

// Same search order as the compiler: the includer's folder first; then, for a bare name, the folders
// the build puts on the include path (any folder holding that name), else src/. A target that does not
// exist yet is taken as relative to src/; a bare name found nowhere (generated) resolves to nothing.
std::string resolve(const fs::path& root, const NameIndex& names, const std::string& file,
                    const std::string& text) {
    const fs::path beside = (fs::path(file).parent_path() / text).lexically_normal();
    const bool noSlash = text.find('/') == std::string::npos;
    fs::path rel;
    if (fs::exists(root / beside)) {
        rel = beside;
    } else if (noSlash) {
        const auto found = names.find(text);
        if (found == names.end())
            return {};
        rel = found->second.front();
    } else {
        rel = fs::path(text).lexically_normal();
    }
    const std::string s = rel.generic_string();
    if (s.empty() || startsWith(s, ".."))
        return {};
    return s;
}

// An unreadable file gives nullopt, which stops the program, while a readable file without entries
// gives an empty set, meaning no page header is shared.
std::optional<std::set<std::string>> readAllowed(const fs::path& file) {
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    std::set<std::string> allowed;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find() returns npos and substr() keeps the whole line. "  pages/a/X.h  #
        // shared" ends up as "pages/a/X.h"; '\r' is trimmed too, so CRLF files work.
        line = line.substr(0, line.find('#'));
        const auto b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos)
            continue;
        const auto e = line.find_last_not_of(" \t\r");
        allowed.insert(line.substr(b, e - b + 1));
    }
    return allowed;
}

std::vector<Include> scan(const fs::path& root, const NameIndex& names, const std::string& rel) {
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
            inc.target = resolve(root, names, rel, inc.text);
        out.push_back(std::move(inc));
    }
    return out;
}

int usage() {
    std::cerr << "usage: depcheck <src-root> [--allowed FILE]\n"
                 "  fails on an include upwards in the layers (core, models, utils, http, session, flows,\n"
                 "  components, pages, router/startup, app), a page including another page, and the\n"
                 "  folder rules; bare names are found as the include paths would find them\n"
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
    NameIndex names;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file())
            continue;
        const std::string rel = e.path().lexically_relative(root).generic_string();
        names[e.path().filename().generic_string()].push_back(rel);
        const auto ext = e.path().extension();
        if (ext == ".h" || ext == ".cpp")
            files.push_back(rel);
    }
    std::sort(files.begin(), files.end());
    for (auto& [name, paths] : names)
        std::sort(paths.begin(), paths.end());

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
        const int fromLayer = layerOf(file);
        if (fromLayer < 0)
            violations.push_back({shown + file + ":1", "folder in no layer", split(file).front()});
        for (const auto& inc : scan(root, names, file)) {
            const size_t before = violations.size();
            auto flag = [&](const std::string& rule) {
                violations.push_back({where(inc), rule, quoted(inc)});
            };

            if (inc.angle) {
                const bool quick = startsWith(inc.text, "QtQuick") || startsWith(inc.text, "QQuick") ||
                                   startsWith(inc.text, "QtQml") || startsWith(inc.text, "QQml");
                if (quick && (from == "models" || from == "utils/esc_pos"))
                    flag("models/esc_pos include Qt Quick");
                continue;
            }

            const std::string& t = inc.text;
            if (startsWith(t, "server/") || startsWith(t, "../server") ||
                t.find("/server/") != std::string::npos)
                flag("src includes server");

            if (inc.target.empty())
                continue;
            const std::string to = moduleOf(inc.target);
            const int toLayer = layerOf(inc.target);
            const bool shared = allowed->count(inc.target) > 0;

            if (fromLayer >= 0 && toLayer > fromLayer)
                flag("include upwards (" + layers()[size_t(fromLayer)].name + " -> " +
                     layers()[size_t(toLayer)].name + ")");
            if (isPage(from) && isPage(to) && from != to && !shared)
                flag("page includes another page");
            // Bytes in, bytes out: the encoder is built with Qt Core alone.
            if (from == "utils/esc_pos" && to != from && toLayer >= 0)
                flag("esc_pos includes outside itself");
            if (from == "http" && inc.target == "core/base/Navigator.h")
                flag("http includes the navigator");

            // Only allowed includes make edges: a cycle through a flagged one is reported already.
            // Shared page headers are meant to be used both ways, so they make no cycle.
            if (violations.size() == before && from != to && !shared)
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
