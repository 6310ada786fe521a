#pragma once
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pf {

class GameObject;

/// The `--automation` line protocol: one command per input line, one JSON answer per line.
/// Subsystems add commands and path aliases at start-up; see docs/automation.md.
class Automation {
public:
    /// The rest of the command line after the command word, with surrounding spaces trimmed.
    using Handler = std::function<nlohmann::json(std::string_view args)>;

    /// Adds (or replaces) a command. The handler returns the answer's extra fields (an object);
    /// `ok:true` is added. To fail, throw `Automation::Error("message")`.
    static void Register(std::string command, Handler handler);
    /// As `Register`, but the handler's arguments keep their trailing spaces and tabs (only the
    /// line ending is cut): for commands whose last argument is free text.
    static void RegisterVerbatim(std::string command, Handler handler);
    /// Adds a path alias such as "@player": a path that starts with it resolves through `resolve`.
    static void RegisterAlias(std::string alias, std::function<GameObject*()> resolve);
    /// Adds an alias for a numbered set of objects that share names, such as "@traffic": the path
    /// "@traffic/3/Body" is `resolve(3)`'s child "Body".
    static void RegisterIndexedAlias(std::string alias, std::function<GameObject*(size_t)> resolve);
    /// Resolves "Root/Child/Leaf" (or "@alias/Child", "@indexed/N/Child") in the active scene;
    /// nullptr when missing. A path in double quotes is read without them.
    static GameObject* ResolvePath(std::string_view path);

    /// Runs one command line and returns the answer line (without newline).
    static std::string Execute(std::string_view line);

    struct Error {
        std::string message;
    };
};

} // namespace pf
