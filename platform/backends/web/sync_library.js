// The sync of a file (fsync, as dos::commit makes it) in the page's file system: the files are
// in memory and already up to date, and the run-time stores them in the browser's storage once
// after the commit (the backend's store_files). Emscripten's own fd_sync would store them a
// second time, awaited, on every commit.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$FS'],
  fd_sync: function(fd) {
    return FS.getStream(fd) ? 0 : {{{ cDefine('EBADF') }}};
  },
});
