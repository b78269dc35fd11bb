// The class server's command line.
#pragma once

#include <string>
#include <vector>

struct server_options {
    std::string folder;               // the class folder (--folder), required
    std::string site;                 // the web site's folder (--site); "" to find it
    std::string address = "127.0.0.1";
    unsigned port = 8080;
    // Requests come through a reverse proxy on this machine (--behind-proxy): the client is the
    // address the proxy names, and the proxy's own connections are not capped per address.
    bool behind_proxy = false;
    unsigned per_address = 64;  // connections at once from one client address (--per-address)
    bool help = false;
};

// Reads the arguments after the program name. "" and fills out, or the message for a bad
// command line, in the user's language.
std::string parse_server_options(const std::vector<std::string> &args, server_options &out);

// The help text, in the user's language.
const char *server_usage_text();
