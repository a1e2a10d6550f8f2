// The canvas the screen is shown in: opened black, each page drawn onto it, the pointer over it.
mergeInto(LibraryManager.library, {
  $QuillmereCanvas__deps: ['$QuillmerePage'],
  $QuillmereCanvas: {
    // The page's <canvas id="screen">; null when it has none.
    Find: function() {
      if (QuillmerePage.canvas === null) {
        QuillmerePage.canvas = document.getElementById('screen');
      }
      return QuillmerePage.canvas;
    },
  },

  // Shows the black canvas for the screen's `rgbaPointer` page of width x height pixels.
  // 0 when the page has no canvas or no 2D drawing.
  quillmere_page_open_screen__deps: ['$QuillmerePage', '$QuillmereCanvas', '$QuillmereLayout',
                                     '$QuillmereWords'],
  quillmere_page_open_screen: function(rgbaPointer, width, height) {
    var canvas = QuillmereCanvas.Find();
    if (canvas === null) {
      console.error('Quillmere: the page has no <canvas id="screen">');
      return 0;
    }
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d', {alpha: false});
    if (context === null) {
      console.error('Quillmere: the canvas gives no 2D drawing');
      return 0;
    }
    QuillmerePage.context = context;
    QuillmerePage.image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgbaPointer, width * height * 4),
                      width, height);
    context.fillStyle = '#000';
    context.fillRect(0, 0, width, height);
    canvas.style.cursor = QuillmerePage.pointerShown ? '' : 'none';
    // Laid out while still hidden, so that it is never seen at any other size.
    QuillmereLayout.Fit();
    canvas.hidden = false;
    QuillmerePage.opened = true;
    QuillmereLoadingDone();
    QuillmereWords.Show();
    return 1;
  },

  quillmere_page_close_screen__deps: ['$QuillmerePage'],
  quillmere_page_close_screen: function() {
    if (QuillmerePage.context !== null) {
      QuillmerePage.context.fillRect(0, 0, QuillmerePage.canvas.width, QuillmerePage.canvas.height);
    }
    QuillmerePage.context = null;
    QuillmerePage.image = null;
  },

  // Draws the RGBA page onto the canvas; `flipped`: it is a new frame, counted in data-frames.
  quillmere_page_draw__deps: ['$QuillmerePage', '$QuillmereWords'],
  quillmere_page_draw: function(flipped) {
    if (QuillmerePage.context === null) {
      return;
    }
    QuillmerePage.context.putImageData(QuillmerePage.image, 0, 0);
    if (flipped) {
      QuillmerePage.frames++;
      QuillmerePage.canvas.dataset.frames = QuillmerePage.frames;
      // The words change with the first frame and when the ones on how to end it have stayed
      // long enough; counted in frames, so that they need no timer of their own.
      if (QuillmerePage.frames === QuillmerePage.framesAtAttention + 1 ||
          QuillmerePage.frames === QuillmerePage.hintUntil) {
        QuillmereWords.Show();
      }
    }
  },

  quillmere_page_show_pointer__deps: ['$QuillmerePage', '$QuillmereCanvas'],
  quillmere_page_show_pointer: function(shown) {
    QuillmerePage.pointerShown = shown !== 0;
    var canvas = QuillmereCanvas.Find();
    if (canvas !== null) {
      canvas.style.cursor = shown ? '' : 'none';
    }
  },
});
