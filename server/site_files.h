// The web site's files, served read-only from the site's folder: a request's path reaches a
// regular file inside the folder or nothing. Each part of the path is a plain name (letters,
// digits, "-", "_", "." but not first), opened below the folder without following any link, so
// that neither "..", nor an encoded one, nor a link planted in the folder leads outside it.
#pragma once

#include <cstdint>
#include <string>

// Opens the site's folder; false with errno.
bool open_site(const char *folder);

struct site_file {
    int fd = -1;  // the open file, or -1: nothing to serve at that path
    uint64_t size = 0;
    const char *type = "application/octet-stream";  // the Content-Type
};

// The file a URL path names ("/", "/growsim1.html", "/data/VERDANTO.CRD"); "/" is index.html.
site_file open_site_file(const std::string &url_path);

// Whether a file that the server needs is in the site ("index.html").
bool site_has(const char *name);
