// A temporary working directory for a test: created empty, made the current directory,
// and removed with everything in it when the test ends.
#pragma once

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::string previous_;
};

// Writes a file (directories are created as needed) with the bytes as given.
void writeFile(const std::string& name, const std::string& contents);
// The whole file, or an empty text when it cannot be read.
std::string readFile(const std::string& name);
bool fileExists(const std::string& name);
