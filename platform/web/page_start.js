// Runs before the program: fetches the program's WebAssembly and the two images from beside
// index.html at once, all three as soon as this script runs, counting their bytes into the
// page's progress bar as they arrive. The images go into the program's file system, where it
// reads them as files, so that they can be swapped without a rebuild. An image that the server
// does not have is simply not there, and the program says so as it would on a desktop; when the
// page cannot load at all (opened from the disk, a file missing or cut off, no WebAssembly, a
// site policy that forbids it), the page says so in the visitor's words instead, and the
// program is never started. The page learns how the program ended through the program itself.

// Relative names are resolved against the script's own address, as the page's files sit together.
var QuillmereBase = (document.currentScript ? document.currentScript.src : location.href)
                        .replace(/[?#].*$/, '');
// The program comes as two modules for the one script: one built with WebAssembly's SIMD,
// which draws the picture by byte shuffle, for the browsers that have it, and one without, which
// draws it pixel by pixel, for the others, in which a module with SIMD instructions does not
// even compile. These bytes are the smallest such module (a function that makes a vector of 16
// bytes and drops it), which a browser accepts only where it has SIMD. The service worker picks
// by the same bytes (the build copies them into it).
var QuillmereSimdProbe = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00, 0x03,
  0x02, 0x01, 0x00, 0x0a, 0x09, 0x01, 0x07, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x1a, 0x0b]);
var QuillmereHasSimd =
    typeof WebAssembly === 'object' && WebAssembly.validate(QuillmereSimdProbe);
// The modules are named as the script is (the build names all three by their content, so that
// a page never runs one build's script with another build's WebAssembly).
var QuillmereProgramFile = QuillmereBase.replace(/^.*\//, '').replace(/\.js$/, '') +
                           (QuillmereHasSimd ? '-simd' : '') + '.wasm';
var QuillmereImageFiles = ['bump.pcx', 'BUMPMAP.PCX'];
// Set once the page has said why it cannot start.
var QuillmereFailed = false;
// Set when the site's Content-Security-Policy has refused to compile WebAssembly.
var QuillmereWasmRefused = false;
document.addEventListener('securitypolicyviolation', function(event) {
  if (/^(wasm-)?eval$/.test(event.blockedURI)) {
    QuillmereWasmRefused = true;
  }
});

// Shows `words` in the page's status line, if it has one.
function QuillmereTell(words) {
  var status = document.getElementById('status');
  if (status !== null && status.textContent !== words) {
    status.textContent = words;
  }
}

// Takes the progress bar away: the picture is there, or the page has said why it is not.
function QuillmereLoadingDone() {
  var loading = document.getElementById('loading');
  if (loading !== null) {
    loading.hidden = true;
  }
}

// Counts `bytes` more of the page's files as arrived: the bar and its words show how much of
// the whole (as the build measured it; more if the files have grown since) has come.
var QuillmereBytesArrived = 0;
function QuillmereArrived(bytes) {
  QuillmereBytesArrived += bytes;
  var bar = document.getElementById('progress');
  var words = document.getElementById('progress-words');
  if (bar === null || words === null) {
    return;
  }
  if (bar.max < QuillmereBytesArrived) {
    bar.max = QuillmereBytesArrived;
  }
  bar.value = QuillmereBytesArrived;
  words.textContent = Math.round(QuillmereBytesArrived / 1000) + ' of ' +
                      Math.round(bar.max / 1000) + ' KB';
}

// The page counts to the size of the files with the module built with SIMD; with the other it
// counts to theirs instead (the build writes both).
(function() {
  var bar = document.getElementById('progress');
  if (!QuillmereHasSimd && bar !== null && bar.dataset.plainBytes) {
    bar.max = Number(bar.dataset.plainBytes);
    QuillmereArrived(0);
  }
})();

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
  } else if (why instanceof WebAssembly.CompileError &&
             (QuillmereWasmRefused ||
              /Content.Security.Policy|CSP|wasm-eval|unsafe-eval/i.test(why.message))) {
    words = 'This site\'s Content-Security-Policy does not let the page run WebAssembly, ' +
            'which Quillmere is. The site must allow it: \'wasm-unsafe-eval\' in script-src.';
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
  QuillmereLoadingDone();
  QuillmereTell(words);
}

// Fetches `name` beside the page: resolves to the response, whose body is counted into the
// progress as it is read. Rejects with the response when the server answers that it has no
// such file, and with the error when the page cannot reach it at all.
function QuillmereFetch(name, options) {
  return fetch(new URL(name, QuillmereBase), options).then(function(response) {
    if (!response.ok) {
      throw response;
    }
    if (response.body === null || typeof TransformStream !== 'function') {
      return response.clone().arrayBuffer().then(function(bytes) {
        QuillmereArrived(bytes.byteLength);
        return response;
      });
    }
    var counted = response.body.pipeThrough(new TransformStream({
      transform: function(chunk, controller) {
        QuillmereArrived(chunk.byteLength);
        controller.enqueue(chunk);
      },
    }));
    // Only its type goes with it: the bytes are the decoded ones, whatever the server sent.
    var type = response.headers.get('Content-Type') || 'application/octet-stream';
    return new Response(counted, {headers: {'Content-Type': type}});
  });
}

// A promise that never settles: what a file that could not be loaded gives the program, which
// then never starts.
var QuillmereNever = new Promise(function() {});

// All three asked for at once, before anything else runs. An image resolves to its bytes, or to
// null when the server has none; the program to its response.
var QuillmereImages = QuillmereImageFiles.map(function(name) {
  // Asked for afresh each time, so that a swapped file is seen on the next load.
  return QuillmereFetch(name, {cache: 'no-cache'})
      .then(function(response) {
        return response.arrayBuffer();
      })
      .then(function(bytes) {
        QuillmereKept.push([name, new Response(bytes)]);
        return new Uint8Array(bytes);
      }, function(why) {
        // A file the server does not have is left out: the program names it. The browser
        // has already logged the failed request itself.
        if (why instanceof Response) {
          return null;
        }
        QuillmereCannotStart(name, why);
        return QuillmereNever;
      });
});
var QuillmereProgram = QuillmereFetch(QuillmereProgramFile, {credentials: 'same-origin'});
QuillmereProgram.catch(function() {});  // instantiateWasm below says why

// Compiled as it arrives, whatever type the server gives it (the response is the page's own
// copy, typed as WebAssembly), so that no server's type makes it fetched twice.
Module['instantiateWasm'] = function(imports, receiveInstance) {
  if (typeof WebAssembly !== 'object') {
    return false;  // onAbort below says so
  }
  QuillmereProgram
      .then(function(response) {
        QuillmereKept.push([QuillmereProgramFile, response.clone()]);
        if (typeof WebAssembly.instantiateStreaming === 'function') {
          return WebAssembly.instantiateStreaming(
              new Response(response.body, {headers: {'Content-Type': 'application/wasm'}}),
              imports);
        }
        return response.arrayBuffer().then(function(bytes) {
          return WebAssembly.instantiate(bytes, imports);
        });
      })
      .then(function(result) {
        return result;
      }, function(why) {
        QuillmereCannotStart(QuillmereProgramFile, why);
        return QuillmereNever;
      })
      .then(function(result) {
        receiveInstance(result.instance, result.module);  // outside the catch: runs the program
      });
  return {};
};

// Once the site has been seen whole, a service worker keeps its files, so that a visitor who
// comes back without a network sees it again (service-worker.js says how). The files the page
// has fetched go into the worker's cache first (named as the worker names it: this folder's and
// this build's), so that the worker does not fetch them again.
var QuillmereKept = [];  // [name, Response] for each file fetched whole
// A script not named by its content (a page of its own, as the benchmark's) has no worker.
function QuillmereKeepForOffline() {
  var kept = QuillmereKept;
  QuillmereKept = [];
  if (!('serviceWorker' in navigator) || !('caches' in window) ||
      !/^https?:$/.test(location.protocol) || !/-\w+\.js$/.test(QuillmereBase)) {
    return;
  }
  var build = QuillmereBase.replace(/^.*-(\w+)\.js$/, '$1');
  var scope = new URL('.', QuillmereBase).href;
  caches.open('quillmere ' + scope + ' ' + build)
      .then(function(cache) {
        return Promise.all(kept.map(function(file) {
          return cache.put(new URL(file[0], QuillmereBase), file[1]);
        }));
      })
      .then(function() {
        return navigator.serviceWorker.register(new URL('service-worker.js', QuillmereBase));
      })
      .catch(function(why) {
        console.warn('Quillmere: the page will not be kept for offline use (' + why + ')');
      });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  // The program's current folder is the page's own folder on its server ("/" at the top), so a
  // message that says where the images were looked for names where they were fetched from.
  var folder = new URL('.', location.href).pathname;
  FS.mkdirTree(folder);
  FS.chdir(folder);
  var dependency = 'fetch the images';
  addRunDependency(dependency);
  Promise.all(QuillmereImages).then(function(images) {
    images.forEach(function(bytes, i) {
      if (bytes !== null) {
        FS.writeFile(QuillmereImageFiles[i], bytes);  // into the current folder
      }
    });
    if (QuillmereFailed) {
      return;  // the page has said why it cannot start: the program does not start after it
    }
    if (images.indexOf(null) === -1) {
      QuillmereKeepForOffline();
    }
    removeRunDependency(dependency);
  });
});

Module['onAbort'] = function(what) {
  QuillmereLoadingDone();
  if (typeof WebAssembly !== 'object') {
    QuillmereFailed = true;
    QuillmereTell('This browser cannot run Quillmere: it has no WebAssembly. Try a current ' +
                       'version of Firefox, Chromium, Chrome, Edge or Safari.');
    return;
  }
  QuillmereTell('Quillmere stopped because of an error (' + what + '). Reload the page ' +
                     'to start it again.');
};
