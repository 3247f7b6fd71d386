object Form1: TForm1
  Left = 148
  Top = 117
  Width = 863
  Height = 671
  Caption = '為什麼?為什麼?為什麼?為什麼?'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = MainMenu1
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Image1: TImage
    Left = 8
    Top = 8
    Width = 281
    Height = 297
    AutoSize = True
  end
  object Image2: TImage
    Left = 416
    Top = 16
    Width = 33
    Height = 25
    Visible = False
  end
  object MainMenu1: TMainMenu
    object mm_File: TMenuItem
      Caption = '檔案(&F)'
      object BMP1: TMenuItem
        Caption = '載入BMP檔'
        OnClick = BMP1Click
      end
      object mm_dash2: TMenuItem
        Caption = '-'
      end
      object X1: TMenuItem
        Caption = '離開(&X)'
        OnClick = X1Click
      end
    end
    object Processing1: TMenuItem
      Caption = 'Processing'
      object N4: TMenuItem
        Caption = '半色調 TBitmap(處理錯誤)'
        OnClick = N4Click
      end
      object N1: TMenuItem
        Caption = '半色調 Matrix in_out(處理正確)'
        OnClick = N1Click
      end
    end
  end
  object OpenPictureDialog1: TOpenPictureDialog
    Filter = 'Bitmaps (*.bmp)|*.bmp'
  end
end
