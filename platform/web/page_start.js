// Runs before the program: fetches the two images from beside index.html into the program's
// file system, where it reads them as files, so that they can be swapped without a rebuild.
// A file that cannot be fetched is simply not there, and the program says so as it would on
// a desktop. The page learns how the program ended through the program itself.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // The program's current folder is the page's own folder on its server ("/" at the top), so a
  // message that says where the images were looked for names where they were fetched from.
  var folder = new URL('.', location.href).pathname;
  FS.mkdirTree(folder);
  FS.chdir(folder);
  ['bump.pcx', 'BUMPMAP.PCX'].forEach(function(name) {
    var dependency = 'fetch ' + name;
    addRunDependency(dependency);
    // Asked for afresh each time, so that a swapped file is seen on the next load.
    fetch(name, {cache: 'no-cache'})
        .then(function(response) {
          if (!response.ok) {
            throw new Error(response.status + ' ' + response.statusText);
          }
          return response.arrayBuffer();
        })
        .then(function(bytes) {
          FS.writeFile(name, new Uint8Array(bytes));  // into the current folder
        })
        .catch(function(why) {
          console.warn('Quillmere: could not fetch ' + name + ': ' + why);
        })
        .finally(function() {
          removeRunDependency(dependency);
        });
  });
});

Module['onAbort'] = function(what) {
  var status = document.getElementById('status');
  if (status !== null) {
    status.textContent = 'Quillmere stopped: ' + what;
    status.hidden = false;
  }
};
