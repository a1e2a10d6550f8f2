// The program's end, and running it again: "Run again" loads the page again, which then starts
// the program afresh from frame 1 without waiting for Play.
mergeInto(LibraryManager.library, {
  $QuillmereRunAgain: {
    // Whether this load is a run again; forgets that it was, so that the next load is not.
    Asked: function() {
      var asked = false;
      try {
        asked = sessionStorage.getItem('quillmere-run-again') !== null;
        sessionStorage.removeItem('quillmere-run-again');
      } catch (noStorage) {
      }
      return asked;
    },

    // Running again is loading the page again: the program starts afresh from frame 1.
    Run: function() {
      try {
        sessionStorage.setItem('quillmere-run-again', '1');
      } catch (noStorage) {
      }
      location.reload();
    },
  },

  // The program has ended with `code`: the canvas carries it as data-exit, and the page says so
  // with the pointer back and a way to run it again in place of the picture.
  quillmere_page_program_ended__deps: ['$QuillmerePage', '$QuillmereCanvas', '$QuillmereWords'],
  quillmere_page_program_ended: function(code) {
    QuillmerePage.ended = true;
    QuillmerePage.events.length = 0;
    var canvas = QuillmereCanvas.Find();
    if (canvas !== null) {
      canvas.dataset.exit = code;
      canvas.hidden = true;
    }
    QuillmerePage.endWords =
        'Quillmere has ended' + (code === 0 ? '.' : ' (exit code ' + code + ').');
    QuillmereWords.Show();
  },
});
