/*
 * Runs text commands against registered handlers and answers each with a JSON object. `Execute`
 * splits a line into command and arguments, calls the handler and turns its result or exception
 * into the answer. `ResolvePath` finds game objects by scene path or through aliases that start
 * with '@'. Commands and both kinds of alias share one registry, which must be filled before they
 * are used.
 */
#include "platform/app/Automation.h"

#include <charconv>
#include <cmath>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace pf {

namespace {

struct Command {
    Automation::Handler handler;
    bool verbatim = false;
};

// The transparent comparator `std::less<>` lets the maps be searched with a string view, without
// building a string for each lookup.
struct Registry {
    std::map<std::string, Command, std::less<>> commands;
    std::map<std::string, std::function<GameObject*()>, std::less<>> aliases;
    std::map<std::string, std::function<GameObject*(size_t)>, std::less<>> indexed;
};

// Built on first use, so registering is possible even while other static objects are being
// initialised.
Registry& Reg() {
    static Registry r;
    return r;
}

std::string_view TrimFront(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    return s;
}

// Removes line endings only; trailing spaces and tabs stay, as they may belong to a verbatim
// argument.
std::string_view TrimLineEnd(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// Writes compact, single-line JSON. Invalid UTF-8 is replaced, because the library's default would
// throw in the middle of an answer.
std::string Dump(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

// Registering a name again replaces the earlier handler; the same holds for the other register
// methods.
void Automation::Register(std::string command, Handler handler) {
    Reg().commands[std::move(command)] = Command{std::move(handler), false};
}

void Automation::RegisterVerbatim(std::string command, Handler handler) {
    Reg().commands[std::move(command)] = Command{std::move(handler), true};
}

void Automation::RegisterAlias(std::string alias, std::function<GameObject*()> resolve) {
    Reg().aliases[std::move(alias)] = std::move(resolve);
}

void Automation::RegisterIndexedAlias(std::string alias, std::function<GameObject*(size_t)> resolve) {
    Reg().indexed[std::move(alias)] = std::move(resolve);
}

// Accepts a path with or without surrounding double quotes and returns null when nothing matches.
// If "@item" is an indexed alias, "@item/2/Door" asks its resolver for item 2 and then finds
// "Door" below it.
GameObject* Automation::ResolvePath(std::string_view path) {
    path = Trim(path);
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    if (path.empty() || !Engine::Exists()) return nullptr;
    if (path.front() == '@') {
        size_t slash = path.find('/');
        // Indexed aliases are tried first, so one of them wins over a plain alias with the same
        // name. It needs an index: the bare alias resolves to null.
        if (auto ix = Reg().indexed.find(path.substr(0, slash)); ix != Reg().indexed.end()) {
            if (slash == std::string_view::npos) return nullptr;
            std::string_view rest = path.substr(slash + 1);
            const size_t next = rest.find('/');
            const std::string_view number = rest.substr(0, next);
            size_t index = 0;
            auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
            // The whole segment must be a number that fits: "2x", "-1" and an empty segment all
            // give null. The upper limit is left to the resolver.
            if (number.empty() || ec != std::errc() || end != number.data() + number.size()) return nullptr;
            GameObject* item = ix->second(index);
            if (!item || next == std::string_view::npos) return item;
            return item->Find(rest.substr(next + 1));
        }
        auto it = Reg().aliases.find(path.substr(0, slash));
        if (it == Reg().aliases.end()) return nullptr;
        GameObject* base = it->second();
        if (!base || slash == std::string_view::npos) return base;
        return base->Find(path.substr(slash + 1));
    }
    return Engine::Get().activeScene().Find(path);
}

std::string Automation::Execute(std::string_view line) {
    // Both trimmed views drop the same leading characters, so the position `sp` found in `line`
    // also fits `untrimmed`.
    std::string_view untrimmed = TrimLineEnd(TrimFront(line));
    line = Trim(line);
    size_t sp = line.find_first_of(" \t");
    std::string_view cmd = line.substr(0, sp);
    auto it = Reg().commands.find(cmd);
    std::string_view args;
    // For "say  hi  " a verbatim command receives "hi  " with its trailing spaces, any other
    // command "hi".
    if (sp != std::string_view::npos)
        args = it != Reg().commands.end() && it->second.verbatim ? TrimFront(untrimmed.substr(sp + 1))
                                                                 : Trim(line.substr(sp + 1));
    if (cmd.empty() || it == Reg().commands.end())
        return Dump({{"ok", false},
                     {"error", cmd.empty() ? std::string("empty command")
                                           : "unknown command '" + std::string(cmd) + "'"}});
    try {
        nlohmann::json extra = it->second.handler(args);
        nlohmann::json answer = {{"ok", true}};
        // The handler's fields are laid over the answer, so one named "ok" replaces the default
        // true. A result that is not an object adds nothing.
        if (extra.is_object())
            for (auto& [k, v] : extra.items())
                answer[k] = v;
        return Dump(answer);
    } catch (const Error& e) {
        // A handler reports an expected failure by throwing `Error`, whose message goes into the
        // answer unchanged; other standard exceptions are marked as internal.
        return Dump({{"ok", false}, {"error", e.message}});
    } catch (const std::exception& e) {
        return Dump({{"ok", false}, {"error", std::string("internal error: ") + e.what()}});
    }
}

} // namespace pf
