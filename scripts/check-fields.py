#!/usr/bin/env python3
"""Fails when a class or struct declares a private or protected field in another form than the
tree's one, a leading underscore (`_camelCase`): a trailing underscore (`name_`) or an `m_` prefix.

    scripts/check-fields.py [ROOT]

ROOT (the repository by default) is searched for tracked .h and .cpp files, or every one under
it outside a git checkout. Only the declarations themselves are read: a constructor's parameter
(`Color(float r_)`) or a base class's field used in a subclass (Bullet's `m_index0`) is no field
of ours.
"""
import os
import re
import subprocess
import sys

BAD_NAME = re.compile(r"^(m_\w+|[A-Za-z]\w*_)$")
IDENT = re.compile(r"[A-Za-z_]\w*")
ACCESS = re.compile(r"\b(public|private|protected)\s*:(?!:)")
CLASS_HEAD = re.compile(r"(?:^|[\s;])(class|struct|union)\s+(?!.*\()", re.S)


def strip_code(text):
    """The text with comments, string and character literals and preprocessor lines blanked
    (newlines kept, so line numbers stay right)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            # A directive, with its continuation lines.
            while i < n and not (text[i] == "\n" and text[i - 1] != "\\"):
                out.append("\n" if text[i] == "\n" else " ")
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
            continue
        raw = re.match(r'(?:u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 24])
        if raw and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            close = text.find(")" + raw.group(1) + '"', i + raw.end())
            end = n if close < 0 else close + len(raw.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
            continue
        if c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def drop_templates(s):
    """Template argument lists removed, innermost first, so `std::function<void(int)> f_` reads as
    a plain declaration."""
    s = re.sub(r"\boperator\s*(\(\)|\[\]|[^\w\s(]+)", " operator ", s)
    prev = None
    while prev != s:
        prev = s
        s = re.sub(r"<[^<>;{}]*>", " ", s)
    return s


def split_top(s):
    """`s` split at the commas outside brackets: one piece a declarator."""
    parts, depth, cur = [], 0, []
    for ch in s:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append("".join(cur))
            cur = []
        else:
            cur.append(ch)
    parts.append("".join(cur))
    return parts


def field_names(statement):
    """The names a member declaration declares (`int _w = 0, _h = 0;` declares two), or none when
    `statement` declares no data member (a function, a type, a using, a friend)."""
    s = drop_templates(statement)
    # Attributes, and a macro that opens a class body (PF_COMPONENT(X)), stand before the type.
    s = re.sub(r"\[\[.*?\]\]", " ", s)
    s = re.sub(r"^\s*(?:[A-Z][A-Z0-9_]*\s*\([^()]*\)\s*)+", " ", s).strip()
    if not s or re.match(r"(using|typedef|friend|enum|class|struct|union|template|static_assert)\b", s):
        return []
    names = []
    for part in split_top(s):
        # A declarator ends at an initialiser, a bit-field width or an array bound.
        head = re.split(r"=|\{|\[|(?<!:):(?!:)", part, maxsplit=1)[0]
        if "(" in head:
            return []  # a function, a constructor, or a function pointer: no field of this check
        found = IDENT.findall(head)
        if found:
            names.append(found[-1])
    return names


def check_file(path, text):
    code = strip_code(text)
    faults = []
    # Each open brace: [kind, access], kind "class" for a class body, "other" for the rest.
    stack = []
    start = 0  # where the current statement began
    for m in re.finditer(r"[{};]", code):
        piece = code[start:m.start()]
        in_class = bool(stack) and stack[-1][0] == "class"
        if in_class:
            # Access labels inside the piece switch the access of what follows them.
            last = None
            for a in ACCESS.finditer(piece):
                last = a
            if last:
                stack[-1][1] = last.group(1)
                piece_start = start + last.end()
                piece = code[piece_start:m.start()]
            else:
                piece_start = start
        ch = m.group()
        if ch == "{":
            head = CLASS_HEAD.search(" " + piece)
            if head and not re.search(r"\benum\b", piece):
                stack.append(["class", "private" if head.group(1) == "class" else "public"])
            else:
                if in_class and stack[-1][1] != "public":
                    report(faults, path, code, piece_start, piece)
                stack.append(["other", None])
            start = m.end()
        elif ch == "}":
            if stack:
                stack.pop()
            start = m.end()
        else:  # ;
            if in_class and stack[-1][1] != "public":
                report(faults, path, code, piece_start, piece)
            start = m.end()
    return faults


def report(faults, path, code, at, piece):
    for name in field_names(piece):
        counted[0] += 1
        if BAD_NAME.match(name):
            offset = at + re.search(r"\b" + name + r"\b", piece).start()
            line = code.count("\n", 0, offset) + 1
            want = "_" + (name[2:] if name.startswith("m_") else name[:-1])
            faults.append(f"{path}:{line}: field '{name}' should be '{want}' (private fields are _camelCase)")


counted = [0]  # private and protected fields read, for the summary


def files_of(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--", "*.h", "*.cpp"], check=True,
                             capture_output=True, text=True).stdout.split()
        if out:
            return out
    except (OSError, subprocess.CalledProcessError):
        pass
    found = []
    for base, _, names in os.walk(root):
        found += [os.path.relpath(os.path.join(base, f), root) for f in names if f.endswith((".h", ".cpp"))]
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = files_of(root)
    if not files:
        print(f"check-fields: no C++ files under {root}", file=sys.stderr)
        return 1
    faults = []
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as fh:
            faults += check_file(f, fh.read())
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} field(s) not in the _camelCase form", file=sys.stderr)
        return 1
    if counted[0] == 0:
        print(f"check-fields: no private or protected field found under {root}", file=sys.stderr)
        return 1
    print(f"{counted[0]} private and protected fields in {len(files)} files, all _camelCase")
    return 0


if __name__ == "__main__":
    sys.exit(main())
