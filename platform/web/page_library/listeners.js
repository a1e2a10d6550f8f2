// What the page does as the program starts (page_start.js has loaded it by then): whether it
// waits for Play (reduced motion, embedded) or moves at once (a run again), and the browser's
// events handed to the parts that take them.
mergeInto(LibraryManager.library, {
  $QuillmereListeners__deps: ['$QuillmerePage', '$QuillmereEvents', '$QuillmereAttention',
                              '$QuillmereInput', '$QuillmereLayout', '$QuillmereRunAgain'],
  $QuillmereListeners: {
    Start: function() {
      if (QuillmerePage.listening) {
        return;
      }
      QuillmerePage.listening = true;
      var play = document.getElementById('play');
      var again = document.getElementById('run-again');
      // Reduced motion starts on the still black screen, until the visitor presses Play; "Run
      // again" is a Play of its own.
      var asked = QuillmereRunAgain.Asked();
      var stillWanted = typeof window.matchMedia === 'function' &&
                        window.matchMedia('(prefers-reduced-motion: reduce)').matches;
      try {
        QuillmerePage.embedded = window.self !== window.top;
      } catch (crossOrigin) {
        QuillmerePage.embedded = true;
      }
      QuillmerePage.waitsFor = asked ? '' : stillWanted ? 'motion'
                                          : QuillmerePage.embedded ? 'embedded' : '';
      QuillmerePage.started = QuillmerePage.waitsFor === '';
      play.addEventListener('click', QuillmereAttention.Start);
      again.addEventListener('click', QuillmereRunAgain.Run);
      QuillmerePage.attentive = QuillmereAttention.Attentive();
      window.addEventListener('keydown', QuillmereInput.Key);
      window.addEventListener('keyup', QuillmereInput.Key);
      document.addEventListener('pointerdown', QuillmereInput.Press, true);
      document.addEventListener('click', QuillmereInput.Tap);
      document.addEventListener('visibilitychange', function() {
        QuillmereAttention.Changed();
        QuillmereEvents.Wake();  // a wait without a timer while hidden takes up its timer again
      });
      window.addEventListener('blur', QuillmereAttention.Changed);
      window.addEventListener('focus', QuillmereAttention.Changed);
      QuillmereLayout.Listen();
    },
  },

  // Starts the page's listeners; returns 1 while the page is visible and focused.
  quillmere_page_start__deps: ['$QuillmerePage', '$QuillmereListeners'],
  quillmere_page_start: function() {
    QuillmereListeners.Start();
    return QuillmerePage.attentive ? 1 : 0;
  },
});
