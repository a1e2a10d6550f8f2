// Runs before the program: loads the program's WebAssembly and fetches the two images from
// beside index.html into the program's file system, where it reads them as files, so that they
// can be swapped without a rebuild. An image that the server does not have is simply not
// there, and the program says so as it would on a desktop; when the page cannot load at all
// (opened from the disk, the program's file missing, no WebAssembly), the page says so in the
// visitor's words instead. The page learns how the program ended through the program itself.

// Relative names are resolved against the script's own address, as the page's files sit together.
var QuillmereBase = (document.currentScript ? document.currentScript.src : location.href)
                        .replace(/[?#].*$/, '');
// The program's WebAssembly is named as its script is (the build names both by their content,
// so that a page never runs one build's script with another build's WebAssembly).
var QuillmereProgramFile = QuillmereBase.replace(/^.*\//, '').replace(/\.js$/, '') + '.wasm';
// Set once the page has said why it cannot start.
var QuillmereFailed = false;

// Shows `words` in the page's status line, if it has one.
function QuillmereTell(words) {
  var status = document.getElementById('status');
  if (status !== null && status.textContent !== words) {
    status.textContent = words;
  }
}

// Says why the page cannot start, once: the first reason is the one that matters.
function QuillmereCannotStart(file, why) {
  if (QuillmereFailed) {
    return;
  }
  QuillmereFailed = true;
  var words;
  if (location.protocol === 'file:') {
    words = 'Quillmere cannot run from a file on the disk: the browser does not let the page ' +
            'read its other files. Serve this folder over http instead, e.g. with ' +
            'scripts/web.sh, or python3 -m http.server in the folder, and open the address ' +
            'it prints.';
  } else if (why instanceof WebAssembly.CompileError || why instanceof WebAssembly.LinkError) {
    words = 'This browser cannot run Quillmere\'s WebAssembly (' + why.message + '). ' +
            'Try a current version of Firefox, Chromium, Chrome, Edge or Safari.';
  } else if (why instanceof Response) {
    words = 'Quillmere could not load ' + file + ' (' + why.status + ' ' + why.statusText +
            '). Reload the page; if this happens again, the site is missing files.';
  } else {
    words = 'Quillmere could not load ' + file + ' (' + why + '). Check the connection ' +
            'to the site and reload the page.';
  }
  console.error('Quillmere: ' + file + ': ' + (why instanceof Response ? why.status : why));
  QuillmereTell(words);
}

// Fetches `name` beside the page: resolves to its bytes, or to null when the server answers
// that it has no such file. Rejects when the page cannot reach it at all.
function QuillmereFetch(name, options) {
  return fetch(new URL(name, QuillmereBase), options).then(function(response) {
    if (!response.ok) {
      throw response;
    }
    return response;
  });
}

// One fetch of the program, compiled as it arrives where the server names it WebAssembly and
// from its bytes otherwise, so that no server's type makes it fetched twice.
Module['instantiateWasm'] = function(imports, receiveInstance) {
  if (typeof WebAssembly !== 'object') {
    return false;  // onAbort below says so
  }
  QuillmereFetch(QuillmereProgramFile, {credentials: 'same-origin'})
      .then(function(response) {
        var type = response.headers.get('Content-Type') || '';
        if (typeof WebAssembly.instantiateStreaming === 'function' &&
            /^application\/wasm\b/.test(type)) {
          return WebAssembly.instantiateStreaming(response, imports);
        }
        return response.arrayBuffer().then(function(bytes) {
          return WebAssembly.instantiate(bytes, imports);
        });
      })
      .then(function(result) {
        return result;
      }, function(why) {
        QuillmereCannotStart(QuillmereProgramFile, why);
        return null;
      })
      .then(function(result) {
        if (result !== null) {
          receiveInstance(result.instance, result.module);  // outside the catch: runs the program
        }
      });
  return {};
};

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
    QuillmereFetch(name, {cache: 'no-cache'})
        .then(function(response) {
          return response.arrayBuffer();
        })
        .then(function(bytes) {
          FS.writeFile(name, new Uint8Array(bytes));  // into the current folder
        }, function(why) {
          // A file the server does not have is left out: the program names it. The browser
          // has already logged the failed request itself.
          if (!(why instanceof Response)) {
            QuillmereCannotStart(name, why);
          }
        })
        .finally(function() {
          if (!QuillmereFailed) {
            removeRunDependency(dependency);
          }
        });
  });
});

Module['onAbort'] = function(what) {
  if (typeof WebAssembly !== 'object') {
    QuillmereFailed = true;
    QuillmereTell('This browser cannot run Quillmere: it has no WebAssembly. Try a current ' +
                       'version of Firefox, Chromium, Chrome, Edge or Safari.');
    return;
  }
  QuillmereTell('Quillmere stopped because of an error (' + what + '). Reload the page ' +
                     'to start it again.');
};
