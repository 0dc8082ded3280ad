#pragma once
// The local HTTPS server of tests/panels/server.py, started once per test process with its own
// throw-away certificate authority, and stopped when the process ends.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

extern char** environ;

class LocalPanelServer {
 public:
  static LocalPanelServer& get() {
    static LocalPanelServer server;
    return server;
  }
  // An https address of the server, and of the port that accepts and never answers.
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  std::string silentUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(silentPort_) + path;
  }
  std::string caFile() const { return (dir_ / "www" / "ca.pem").string(); }
  // The pinned key the panels here are signed with.
  static std::string publicKey() {
    std::ifstream f(std::string(DRESSUP_SOURCE_DIR) + "/tests/panels/test.pub");
    std::string line;
    std::getline(f, line);  // untrusted comment
    std::getline(f, line);
    return line;
  }

  ~LocalPanelServer() {
    if (pid_ > 0) kill(pid_, SIGTERM), waitpid(pid_, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  LocalPanelServer() {
    char tmpl[] = "/tmp/dressup-panels-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("cannot make a folder for the panel server");
    dir_ = tmpl;
    std::string script = std::string(DRESSUP_SOURCE_DIR) + "/tests/panels/server.py";
    std::string files = (dir_ / "www").string(), portFile = (dir_ / "ports").string();
    char* argv[] = {const_cast<char*>("python3"), script.data(), files.data(), portFile.data(), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, argv, environ) != 0)
      throw std::runtime_error("cannot start python3 for the panel server");
    for (int i = 0; i < 300 && !std::filesystem::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream f(portFile);
    if (!(f >> port_ >> silentPort_)) throw std::runtime_error("the panel server did not start (python3, openssl, minisign?)");
  }

  std::filesystem::path dir_;
  pid_t pid_ = -1;
  int port_ = 0, silentPort_ = 0;
};
