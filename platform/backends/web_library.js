// Emscripten's fd_sync (a sync of the file's mount to IndexedDB, awaited through Asyncify),
// except while the page goes away: no callback comes any more then, so the page keeps the
// files at once in local storage instead, and the call returns without waiting.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    if (verdanto.going()) {
      verdanto.keepFilesNow();
      return 0;
    }
    var stream = SYSCALLS.getStreamFromFD(fd);
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(err) {
        wakeUp(err ? function() { return 29; } : 0);  // EIO
      });
    });
  },
});
