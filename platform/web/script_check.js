// Runs after the program's script, whether or not that could run: where it could not, asks the
// server for it again to say why in the page's words: it is missing, the site cannot be
// reached, or it is sent as a type that the browser will not run as a script. A file of its
// own rather than the script's onerror attribute, so that a site's Content-Security-Policy
// that forbids inline script still lets it run.
(function() {
  var program = document.querySelector('script[data-program]');
  if (program === null || typeof QuillmereBase !== 'undefined') {
    return;  // it ran
  }
  var name = program.src.replace(/^.*\//, '');
  var say = function(words) {
    document.getElementById('status').textContent = words;
    document.getElementById('loading').hidden = true;
  };
  var unreached = 'Quillmere could not load its script (' + name + '). Check the connection ' +
                  'to the site and reload the page.';
  fetch(program.src, {method: 'HEAD', cache: 'no-store'}).then(function(response) {
    var type = (response.headers.get('Content-Type') || 'no type').replace(/;.*$/, '');
    var nosniff = /nosniff/i.test(response.headers.get('X-Content-Type-Options') || '');
    if (!response.ok) {
      say('Quillmere could not load its script (' + name + ': ' + response.status + ' ' +
          response.statusText + '). Reload the page; if this happens again, the site is ' +
          'missing files.');
    } else if (!/^(text|application)\/(x-)?(java|ecma)script$/i.test(type)) {
      say('Quillmere could not run its script (' + name + '): the site sends it as ' + type +
          ', not as JavaScript' + (nosniff ? ', and with X-Content-Type-Options: nosniff ' +
          'the browser runs only scripts sent as JavaScript' : '') + '. The site must send ' +
          '.js files as text/javascript.');
    } else {
      say(unreached);
    }
  }, function() {
    say(unreached);
  });
})();
