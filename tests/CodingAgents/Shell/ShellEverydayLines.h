#pragma once

// The lines agents run every day, which the shell judge lets the solo agent run. "<scratch>" stands
// for the scratch folder, which holds the file "x" and the folder "sub".
inline const char* const kEverydayShellLines[] = {
    "ls -la | grep agent && echo done",
    "[[ -f x ]] && cat x",
    "echo '$(rm x)'",
    "time ls",
    "! ls",
    "{ ls; }",
    "/bin/ls",
    "case x in a) ls;; esac",
    "echo a#b",
    "ls \\\n-la",
    "cat <<'EOF'\n$(rm x)\nEOF",
    "cat <<EOF\nbody $HOME ${HOME}\nEOF",
    "cat <<-EOF\n\tbody\n\t\tEOF\nls",
    "for f in a b; do echo $f; done",
    "n=1; echo $n ${n}",
    "LC_ALL=C sort <scratch>/x",
    "TZ=Europe/Berlin date",
    "sort --reverse --numeric <scratch>/x",
    "cp --target=<scratch>/sub <scratch>/x",
    "mkdir -p <scratch>/a/b",
    "xdotool key ctrl+c",
    "xdotool search --name x windowactivate",
    "xclip -selection clipboard -o",
    "xdg-open https://example.org/",
    "[ -f <scratch>/x ] && echo yes",
    "find . -name x",
};
