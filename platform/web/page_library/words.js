// The words and buttons over the picture for where the program is.
mergeInto(LibraryManager.library, {
  $QuillmereWords__deps: ['$QuillmerePage'],
  $QuillmereWords: {
    // The words and controls for where the program is: how to start it, how it ends, that it
    // has ended. Before the screen opens the page's own "Loading" stays, or why it cannot start.
    Show: function() {
      if (QuillmereFailed ||
          !QuillmerePage.opened && !QuillmerePage.ended && !QuillmerePage.dialogOpen) {
        return;
      }
      var words = '';
      var centred = true;
      var play = document.getElementById('play');
      var again = document.getElementById('run-again');
      if (QuillmerePage.ended) {
        words = QuillmerePage.endWords;
      } else if (QuillmerePage.dialogOpen) {
        words = '';
      } else if (!QuillmerePage.started && QuillmerePage.waitsFor === 'motion') {
        words = 'Your device asks for less motion, so Quillmere waits until you press Play ' +
                '(Esc ends it without starting). Once it moves, press Esc, or tap the picture, ' +
                'to end.';
      } else if (!QuillmerePage.started) {
        words = 'Press Play, or click, to start Quillmere (Esc ends it without starting). ' +
                'Once it moves, press Esc, or tap the picture, to end; Tab moves on past it.';
      } else if (!QuillmerePage.attentive) {
        if (document.visibilityState === 'visible') {
          words = QuillmerePage.frames === 0 ? 'Click or press a key to start.'
                                             : 'Paused. Click or press a key to go on.';
        }
      } else if (QuillmerePage.frames !== 0 && QuillmerePage.frames < QuillmerePage.hintUntil) {
        words = QuillmerePage.embedded ? 'Press Esc, or tap the picture, to end; Tab moves on past it.'
                                       : 'Press Esc, or tap the picture, to end.';
        centred = false;
      }
      QuillmereTell(words);
      document.getElementById('panel').className = centred ? 'centre' : '';
      var playHidden = QuillmerePage.started || QuillmerePage.ended;
      if (play.hidden !== playHidden) {
        play.hidden = playHidden;
        // An embedded page takes no focus from the page around it: Tab comes to Play.
        if (!playHidden && !QuillmerePage.embedded) {
          play.focus();
        }
      }
      if (again.hidden === QuillmerePage.ended) {
        again.hidden = !QuillmerePage.ended;
        if (QuillmerePage.ended) {
          again.focus();
        }
      }
    },
  },
});
