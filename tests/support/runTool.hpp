// Runs one of the built command-line tools with arguments and collects its output and exit status.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#else
#include <sys/wait.h>
#endif

/// What a tool run gave.
struct ToolRun
{
  int status = -1;  ///< exit status, -1 when the tool could not be run
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs the tool `name` of GS_TOOLS_DIR with `args` (each passed quoted) from the current folder.
inline ToolRun RunTool(const std::string &name, const std::vector<std::string> &args)
{
  std::string tool = std::string(GS_TOOLS_DIR) + "/" + name;
  std::string errFile = name + "-stderr.txt";
#ifdef _WIN32
  tool += ".exe";
  for (char &c : tool)
    if (c == '/') c = '\\';
  std::string command = "\"\"" + tool + "\"";
  for (const std::string &arg : args) command += " \"" + arg + "\"";
  command += " 2>" + errFile + "\"";
  FILE *pipe = popen(command.c_str(), "rb");
#else
  std::string command = "'" + tool + "'";
  for (const std::string &arg : args) command += " '" + arg + "'";
  command += " 2>" + errFile;
  FILE *pipe = popen(command.c_str(), "r");
#endif
  ToolRun run;
  if (!pipe) return run;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) run.out.append(buffer, n);
  int status = pclose(pipe);
#ifdef _WIN32
  run.status = status;
#else
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  std::ifstream err(errFile, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}
