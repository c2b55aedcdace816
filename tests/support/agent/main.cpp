// kestro-test-agent: plays a coding agent's command-line program. Installed under a test's home
// folder as "claude" or "grok", it answers "auth status --json" as the variable
// KESTRO_TEST_AGENT_STATUS says:
//
//   signed-in    {"loggedIn": true, ...}           signed-out  {"loggedIn": false, ...}
//   empty        {}                                garbage     text that is no JSON
//   failing      {"loggedIn": false} and exit 1    hang        waits for ever
//
// Every call appends its arguments, one line, to the file named by KESTRO_TEST_AGENT_LOG when set.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    if (const char* log = std::getenv("KESTRO_TEST_AGENT_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", line.c_str());
            std::fclose(file);
        }
    }
    if (line != "auth status --json") {
        return 2;
    }
    const char* status = std::getenv("KESTRO_TEST_AGENT_STATUS");
    const std::string mode = status ? status : "signed-in";
    if (mode == "signed-in") {
        std::puts("{\"loggedIn\": true, \"authMethod\": \"subscription\"}");
    } else if (mode == "signed-out") {
        std::puts("{\"loggedIn\": false}");
    } else if (mode == "empty") {
        std::puts("{}");
    } else if (mode == "garbage") {
        std::puts("Not signed in. Run login.");
    } else if (mode == "failing") {
        std::puts("{\"loggedIn\": false}");
        return 1;
    } else if (mode == "hang") {
        for (;;) {
            pause();
        }
    }
    return 0;
}
