// A small HTTP server on 127.0.0.1 for the connectivity probe's tests, on a port of its own
// choosing. "/status/N" answers status N with an empty body, "/long" answers 200 with a body of
// 200 letters, "/silent" takes the connection and never answers, "/slow" answers 200 after five
// seconds (other requests are served meanwhile).
//
//   LocalHttpServer server;
//   std::string url = server.url("/status/298");
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

// A TCP socket on a free port of 127.0.0.1 (written to `port`), not listening yet.
inline int BindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

class LocalHttpServer {
 public:
  LocalHttpServer() {
    fd_ = BindLoopback(port_);
    listen(fd_, 16);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalHttpServer() {
    stop_ = true;
    thread_.join();
    for (int c : held_) close(c);
    close(fd_);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // An address where nothing listens: a port taken and given back at once.
  static std::string closed_port_url() {
    int port = 0;
    close(BindLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port) + "/";
  }

 private:
  static constexpr auto kSlow = std::chrono::seconds(5);

  static void answer(int c, const std::string& status, const std::string& body) {
    const std::string answer = "HTTP/1.1 " + status + " Probe\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n\r\n" + body;
    (void)!write(c, answer.data(), answer.size());
    close(c);
  }

  void serve() {
    while (!stop_) {
      const auto now = std::chrono::steady_clock::now();
      std::erase_if(slow_, [now](const auto& s) {
        if (s.second > now) return false;
        answer(s.first, "200", "slow");
        return true;
      });
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 1000) <= 0) break;
        ssize_t n = read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const size_t start = request.find(' ') + 1;
      const std::string path = request.substr(start, request.find(' ', start) - start);
      if (path == "/silent") {
        held_.push_back(c);
        continue;
      }
      if (path == "/slow") {
        slow_.emplace_back(c, std::chrono::steady_clock::now() + kSlow);
        continue;
      }
      std::string status = "200";
      std::string body;
      if (path.rfind("/status/", 0) == 0) status = path.substr(8);
      if (path == "/long") body.assign(200, 'x');
      answer(c, status, body);
    }
    for (const auto& s : slow_) close(s.first);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<int> held_;
  std::vector<std::pair<int, std::chrono::steady_clock::time_point>> slow_;
};
