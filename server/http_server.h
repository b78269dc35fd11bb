// The class server's HTTP side over libmicrohttpd, whose limits bound what any client costs:
// connections in all and per address, a time limit per connection, a memory bound per
// connection; a body bound and a rate per client address of its own. Few routes:
//   GET  /...                      the web site, read-only (site_files.h)
//   GET  /class/info               that the pages are served by a class server
//   GET  /class/flor.pic           the class's score table
//   POST /class/trial?edition=N&name=NAME   a pupil's finished trial: the record's bytes
//   the teacher's, each with the teacher key ("Authorization: Bearer KEY"):
//   GET  /teacher/check            whether the key is right
//   GET  /teacher/trials?edition=N&from=K   the trials from record K on, as JSON
//   GET  /teacher/report.html, /teacher/report.csv, /teacher/report-semicolon.csv,
//        /teacher/report.xlsx      the report's outputs
//   POST /teacher/new-class        "Nova turma": the class's files set aside, new ones begun
#pragma once

#include <string>

#include "server/options.h"

// Starts serving on the options' address and port; "" or why not.
std::string start_http(const server_options &options, const std::string &teacher_key);
void stop_http();
